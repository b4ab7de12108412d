#pragma once
// Chooses the perfect hash of a set of paths: a seed and one displacement pair per bucket such
// that every path gets a slot of its own. The run time hashes with the same function.
#include "assets/perfect_hash.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack_pages {

struct Layout {
    std::uint64_t seed = 0;
    std::vector<velum::assets::Displacement> displacements;
    // slot_of_key[i] is the slot of keys[i].
    std::vector<std::uint32_t> slot_of_key;
};

// None only if no seed among many works, which for distinct keys does not happen in practice.
std::optional<Layout> lay_out(const std::vector<std::string>& keys);

} // namespace pack_pages

#pragma once
// Writes a packed page set as a blob of streams and a C++ source with the tables. The blob is
// pulled into the program by the assembler, so the streams sit in read-only data and nothing is
// copied at start.
#include "assets/perfect_hash.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace pack_pages {

struct PackedEntry {
    std::string path;
    std::size_t stream = 0;
};

struct PackedSet {
    // The C++ namespace of the generated tables, and the stem of the generated files.
    std::string name;
    std::uint64_t seed = 0;
    std::vector<velum::assets::Displacement> displacements;
    // In slot order.
    std::vector<PackedEntry> entries;
    std::vector<std::string> streams;
    std::vector<std::string> script_hashes;
};

// The generated source: "#include "<name>.hpp"" and the definition of <name>::page_set().
std::string generated_source(const PackedSet& set, const std::filesystem::path& blob);

// Writes <name>.bin and <name>.cpp into `folder`.
std::expected<void, std::string> write_packed_set(const PackedSet& set,
                                                  const std::filesystem::path& folder);

} // namespace pack_pages

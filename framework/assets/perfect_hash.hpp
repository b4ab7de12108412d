#pragma once
// The perfect hash of the page set's tables. The packer chooses a seed and one displacement pair
// per bucket at build time; at run time a key costs one hash and one slot. Pure, no GLib, so
// the packer and the fuzz targets can build it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velum::assets {

struct Displacement {
    std::uint32_t d1 = 0;
    std::uint32_t d2 = 0;
};

// Three 32-bit words of one seeded hash: `bucket` picks the displacement pair, `f1` and `f2`
// place the key within the slots.
struct KeyHash {
    std::uint32_t bucket = 0;
    std::uint32_t f1 = 0;
    std::uint32_t f2 = 0;
};

// Average keys per bucket: the packer makes ceil(n / 5) buckets for n keys.
inline constexpr std::uint32_t KEYS_PER_BUCKET = 5;

KeyHash hash_key(std::string_view key, std::uint64_t seed) noexcept;

// The slot of a key whose bucket holds `pair`, among `slots` slots (slots > 0). Arithmetic wraps
// at 32 bits on purpose: the packer and the run time must agree bit for bit.
constexpr std::uint32_t slot_of(const KeyHash& hash, Displacement pair,
                                std::uint32_t slots) noexcept {
    return (pair.d2 + hash.f1 * pair.d1 + hash.f2) % slots;
}

// The slot that `key` would occupy, or none when the map has no displacement pairs or no slots.
std::optional<std::uint32_t> find_slot(std::string_view key, std::uint64_t seed,
                                       std::span<const Displacement> displacements,
                                       std::size_t slots) noexcept;

} // namespace velum::assets

/*
 * Hashes a seeded key into three 32-bit words, which pick a displacement pair and then a slot. The
 * packer must compute the same values, so every step uses fixed-width arithmetic and a fixed byte
 * order.
 */
#include "assets/perfect_hash.hpp"

namespace velum::assets {

namespace {

constexpr std::uint64_t MULTIPLIER_A = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t MULTIPLIER_B = 0xC2B2AE3D27D4EB4FULL;

// The finaliser of a well-mixed 64-bit hash: every input bit reaches every output bit.
constexpr std::uint64_t avalanche(std::uint64_t x) noexcept {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    x ^= x >> 33;
    return x;
}

constexpr std::uint64_t rotate(std::uint64_t x, int bits) noexcept {
    // bits must be between 1 and 63, since 0 would shift by 64. The calls here use 23, 27, 29 and
    // 31.
    return (x << bits) | (x >> (64 - bits));
}

// Little-endian regardless of the machine, so a table packed on one machine reads on another.
std::uint64_t load_le(const unsigned char* bytes, std::size_t count) noexcept {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) {
        word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return word;
}

} // namespace

KeyHash hash_key(std::string_view key, std::uint64_t seed) noexcept {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    // The length enters the starting state. This keeps keys that differ only by trailing zero
    // bytes apart, because their tail words load equal.
    std::uint64_t a = seed ^ (key.size() * MULTIPLIER_A);
    std::uint64_t b = rotate(seed, 29) ^ MULTIPLIER_B;
    std::size_t i = 0;
    // Whole 8-byte words feed both lanes. The remaining 0 to 7 bytes form one zero-padded tail
    // word, so a 13-byte key gives one word and a 5-byte tail, and an empty tail loads as zero.
    for (; i + 8 <= key.size(); i += 8) {
        const std::uint64_t word = load_le(bytes + i, 8);
        a = rotate(a ^ (word * MULTIPLIER_B), 31) * MULTIPLIER_A;
        b = rotate(b + word, 27) * MULTIPLIER_B + a;
    }
    const std::uint64_t tail = load_le(bytes + i, key.size() - i);
    a = avalanche(a ^ (tail * MULTIPLIER_B) ^ b);
    b = avalanche(b ^ rotate(a, 23) ^ (tail * MULTIPLIER_A));
    // bucket and f1 are the high and low halves of a, and f2 is the low half of b.
    return KeyHash{static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
                   static_cast<std::uint32_t>(b)};
}

std::optional<std::uint32_t> find_slot(std::string_view key, std::uint64_t seed,
                                       std::span<const Displacement> displacements,
                                       std::size_t slots) noexcept {
    if (displacements.empty() || slots == 0) {
        return std::nullopt;
    }
    const KeyHash hash = hash_key(key, seed);
    // Example: with 12 keys the packer makes 3 buckets, so a bucket value of 7 selects pair 1.
    const Displacement pair = displacements[hash.bucket % displacements.size()];
    return slot_of(hash, pair, static_cast<std::uint32_t>(slots));
}

} // namespace velum::assets

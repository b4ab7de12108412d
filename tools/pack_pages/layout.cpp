/*
 * Builds a minimal perfect hash by hash-and-displace. For a candidate seed, each key is hashed and
 * grouped into a bucket. Buckets are then placed fullest first, and each one searches for the
 * first displacement pair that sends all its keys to distinct free slots. The table has exactly
 * one slot per key. If any bucket cannot be placed, the seed is dropped and the next seed from the
 * fixed sequence is tried, up to seed_attempts times.
 */
#include "layout.hpp"

#include <algorithm>
#include <numeric>

namespace pack_pages {

namespace {

using velum::assets::Displacement;
using velum::assets::KeyHash;

constexpr int seed_attempts = 1000;

// The seeds tried, in order: a fixed sequence, so the same folder packs the same way.
std::uint64_t next_seed(std::uint64_t& state) {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Finds a pair that puts every key of the bucket on a free slot, distinct from each other.
std::optional<Displacement> place(const std::vector<std::size_t>& bucket,
                                  const std::vector<KeyHash>& hashes, std::vector<bool>& taken) {
    const auto slots = static_cast<std::uint32_t>(taken.size());
    std::vector<std::uint32_t> chosen(bucket.size());
    // Pairs are tried with d1 outer and d2 inner, each below the slot count, so up to slots
    // squared tries before the bucket is given up.
    for (std::uint32_t d1 = 0; d1 < slots; ++d1) {
        for (std::uint32_t d2 = 0; d2 < slots; ++d2) {
            const Displacement pair{d1, d2};
            bool fits = true;
            for (std::size_t i = 0; i < bucket.size() && fits; ++i) {
                chosen[i] = velum::assets::slot_of(hashes[bucket[i]], pair, slots);
                fits = !taken[chosen[i]] &&
                       std::find(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(i),
                                 chosen[i]) == chosen.begin() + static_cast<std::ptrdiff_t>(i);
            }
            // Slots are marked taken only once the whole bucket fits, so a rejected pair leaves
            // taken unchanged.
            if (fits) {
                for (const std::uint32_t slot : chosen) {
                    taken[slot] = true;
                }
                return pair;
            }
        }
    }
    return std::nullopt;
}

std::optional<Layout> try_seed(const std::vector<std::string>& keys, std::uint64_t seed) {
    // Ceiling division, so the last bucket may be partly filled.
    const std::size_t bucket_count =
        (keys.size() + velum::assets::KEYS_PER_BUCKET - 1) / velum::assets::KEYS_PER_BUCKET;
    std::vector<KeyHash> hashes;
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        hashes.push_back(velum::assets::hash_key(keys[i], seed));
        buckets[hashes.back().bucket % bucket_count].push_back(i);
    }
    // The fullest buckets go first, while most slots are still free.
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal-sized buckets in index order, keeping the placement reproducible.
    std::ranges::stable_sort(order, std::greater{},
                             [&](std::size_t b) { return buckets[b].size(); });

    Layout layout{seed, std::vector<Displacement>(bucket_count), {}};
    // One slot per key: the table is exactly as large as the key set.
    std::vector<bool> taken(keys.size());
    for (const std::size_t b : order) {
        const auto pair = place(buckets[b], hashes, taken);
        if (!pair) {
            // One unplaceable bucket abandons this seed, and lay_out moves on to the next.
            return std::nullopt;
        }
        layout.displacements[b] = *pair;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The same bucket choice and slot count as during placement, so each key lands on the slot
        // its bucket reserved.
        layout.slot_of_key.push_back(
            velum::assets::slot_of(hashes[i], layout.displacements[hashes[i].bucket % bucket_count],
                                   static_cast<std::uint32_t>(keys.size())));
    }
    return layout;
}

} // namespace

std::optional<Layout> lay_out(const std::vector<std::string>& keys) {
    // With no keys there would be zero buckets, and the % bucket_count in try_seed would divide by
    // zero, so an empty layout is returned at once.
    if (keys.empty()) {
        return Layout{};
    }
    std::uint64_t state = 0;
    for (int attempt = 0; attempt < seed_attempts; ++attempt) {
        if (auto layout = try_seed(keys, next_seed(state))) {
            return layout;
        }
    }
    return std::nullopt;
}

} // namespace pack_pages

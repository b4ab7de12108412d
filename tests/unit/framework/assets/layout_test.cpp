// The packer's perfect hash: for key sets of the page set's size and beyond, every key gets a
// slot of its own, and the run-time look-up finds it there.
#include "assets/perfect_hash.hpp"
#include "pack_pages/layout.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds `count` keys that differ only in their index, from
// "/assets/wova-gallery/wova3-inner-0.png" up to "-999.png" for 1000. This gives the hash long
// shared prefixes to separate.
std::vector<std::string> page_like_keys(std::size_t count) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i) {
        keys.push_back("/assets/wova-gallery/wova3-inner-" + std::to_string(i) + ".png");
    }
    return keys;
}

TEST(PerfectHashLayout, EveryKeyOwnsTheSlotItHashesTo) {
    for (const std::size_t count : {1u, 2u, 5u, 6u, 128u, 1000u}) {
        const auto keys = page_like_keys(count);
        const auto layout = pack_pages::lay_out(keys);
        ASSERT_TRUE(layout) << count;
        // There is one displacement per five keys, rounded up: 1 key gives (1+4)/5 = 1, 6 keys
        // give 2, and 1000 keys give 200.
        EXPECT_EQ(layout->displacements.size(), (count + 4) / 5) << count;
        // The set drops duplicate slots. A set as large as the key count therefore means no two
        // keys share a slot.
        const std::set<std::uint32_t> slots(layout->slot_of_key.begin(), layout->slot_of_key.end());
        EXPECT_EQ(slots.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            // The run-time look-up, given only the packer's seed and displacements, must reach the
            // same slot the packer assigned.
            EXPECT_EQ(velum::assets::find_slot(keys[i], layout->seed, layout->displacements, count),
                      layout->slot_of_key[i])
                << keys[i];
        }
    }
}

// Packing is deterministic, so equal key lists yield the same seed and slot assignment on every
// build.
TEST(PerfectHashLayout, TheSameKeysLayOutTheSameWay) {
    const auto keys = page_like_keys(128);
    const auto first = pack_pages::lay_out(keys);
    const auto second = pack_pages::lay_out(keys);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->seed, second->seed);
    EXPECT_EQ(first->slot_of_key, second->slot_of_key);
}

TEST(PerfectHashLayout, NoKeysNoDisplacements) {
    const auto layout = pack_pages::lay_out({});
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->displacements.empty());
    // With zero slots the look-up must report no slot for any key.
    EXPECT_FALSE(velum::assets::find_slot("/index.html", layout->seed, layout->displacements, 0));
}

} // namespace

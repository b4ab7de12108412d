/*
 * Tests a table that hands out numeric rids for shared resources, kept separately under each web
 * view label, together with the readers that turn JSON command arguments into typed values or
 * error texts. The table tests watch resources through weak_ptr to see when the table has let go
 * of its reference. The argument test puts one bad value under each key, and each reader call
 * names the key it checks.
 */
#include "components/resources/arguments.hpp"
#include "components/resources/resource_table.hpp"

#include <gtest/gtest.h>

namespace {

using velum::resources::Resource;
using velum::resources::ResourceTable;

// Thing and Other differ only in what(), which get_as writes into its error text.
struct Thing final : Resource {
    std::string_view what() const noexcept override { return "a thing"; }
};
struct Other final : Resource {
    std::string_view what() const noexcept override { return "an other"; }
};

// Rids differ across labels, and a lookup needs both the label and the rid to match.
TEST(ResourceTable, RidsAreUniqueAcrossWebviewsAndBelongToTheirOwn) {
    ResourceTable table;
    const auto first = table.add("main", std::make_shared<Thing>());
    const auto second = table.add("other", std::make_shared<Thing>());
    EXPECT_NE(first, second);
    EXPECT_TRUE(table.get("main", first));
    // A rid of another web view names nothing here.
    EXPECT_EQ(table.get("main", second).error(),
              "resource id " + std::to_string(second) + " not found");
    // Closing another label's rid fails with the same text and leaves that resource in place.
    EXPECT_EQ(table.close("other", first).error(),
              "resource id " + std::to_string(first) + " not found");
}

TEST(ResourceTable, CloseReleasesAndLaterUseFails) {
    ResourceTable table;
    auto thing = std::make_shared<Thing>();
    // The weak_ptr does not keep the object alive, so its expiry shows the table held the last
    // reference.
    const std::weak_ptr<Thing> watched = thing;
    const auto rid = table.add("main", std::move(thing));
    ASSERT_TRUE(table.close("main", rid));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(table.get("main", rid).error(), "resource id " + std::to_string(rid) + " not found");
    // A second close of the same rid fails.
    EXPECT_FALSE(table.close("main", rid));
    // A closed rid is never handed out again.
    EXPECT_NE(table.add("main", std::make_shared<Thing>()), rid);
}

TEST(ResourceTable, AResourceOfAnotherKindIsNamedInTheText) {
    ResourceTable table;
    const auto rid = table.add("main", std::make_shared<Other>());
    const auto found = table.get_as<Thing>("main", rid, "a thing");
    // "an other" comes from the stored resource's what(); "a thing" is the name passed to get_as.
    EXPECT_EQ(found.error(), "resource id " + std::to_string(rid) + " is an other, not a thing");
    EXPECT_TRUE(table.get_as<Other>("main", rid, "an other"));
}

// Objects are matched by pointer within one label: the same object under "other" still gets a new
// rid, and a new Thing under "main" does too. That leaves two entries under "main".
TEST(ResourceTable, FindOrAddReusesTheRidOfTheSameObjectPerWebview) {
    ResourceTable table;
    const auto thing = std::make_shared<Thing>();
    const auto rid = table.find_or_add("main", thing);
    EXPECT_EQ(table.find_or_add("main", thing), rid);
    EXPECT_NE(table.find_or_add("other", thing), rid);
    EXPECT_NE(table.find_or_add("main", std::make_shared<Thing>()), rid);
    EXPECT_EQ(table.size("main"), 2u);
}

TEST(ResourceTable, DroppingAWebviewReleasesAllOfIt) {
    ResourceTable table;
    auto thing = std::make_shared<Thing>();
    const std::weak_ptr<Thing> watched = thing;
    table.add("main", std::move(thing));
    const auto kept = table.add("other", std::make_shared<Thing>());
    // Dropping a label releases every resource under it; other labels keep theirs.
    table.drop("main");
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(table.size("main"), 0u);
    EXPECT_TRUE(table.get("other", kept));
}

TEST(Arguments, EachBadValueIsNamed) {
    using nlohmann::json;
    // Each key breaks one rule: -1 is negative, 4294967296 is one past the 32-bit maximum
    // 4294967295 (which "ok" holds), 1.5 is not whole, 256 does not fit in a byte, a string is not
    // a byte array, and null counts as missing.
    const json args = {{"rid", -1},      {"big", 4294967296ull}, {"half", 1.5},
                       {"text", 3},      {"flag", "yes"},        {"bytes", {1, 256}},
                       {"chars", "abc"}, {"none", nullptr},      {"ok", 4294967295ull}};
    // Without a name, read_rid reads the key "rid".
    EXPECT_EQ(velum::resources::read_rid(args).error(),
              "argument rid must be an unsigned 32-bit integer");
    EXPECT_EQ(velum::resources::read_u32(args, "big").error(),
              "argument big must be an unsigned 32-bit integer");
    EXPECT_EQ(velum::resources::read_u32(args, "half").error(),
              "argument half must be an unsigned 32-bit integer");
    EXPECT_EQ(*velum::resources::read_u32(args, "ok"), 4294967295u);
    EXPECT_EQ(velum::resources::read_string(args, "text").error(),
              "argument text must be a string");
    EXPECT_EQ(velum::resources::read_bool(args, "flag").error(),
              "argument flag must be true or false");
    EXPECT_EQ(velum::resources::read_bytes(args, "bytes").error(),
              "argument bytes must be an array of bytes");
    EXPECT_EQ(velum::resources::read_bytes(args, "chars").error(),
              "argument chars must be an array of bytes");
    // A null value gets the same error as a key that is absent.
    EXPECT_EQ(velum::resources::read_rid(args, "none").error(), "missing argument none");
    EXPECT_EQ(velum::resources::read_rid(args, "absent").error(), "missing argument absent");
    // arguments_of takes raw bytes, and the byte 1 does not form a JSON object.
    EXPECT_EQ(velum::resources::arguments_of(std::vector<std::uint8_t>{1}).error(),
              "arguments must be a JSON object");
}

} // namespace

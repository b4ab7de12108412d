/*
 * Exercises ResourceTable and the argument readers used by resource commands. The table tests add,
 * look up, close, find-or-add and drop resources keyed by web view and rid, and watch weak
 * pointers to see when the table lets an object go. The argument test builds one JSON body with a
 * value for each failure path and checks the exact error text that each reader returns.
 */
#include "components/resources/commands.hpp"
#include "components/resources/resource_table.hpp"

#include <gtest/gtest.h>

namespace {

using velum::resources::Resource;
using velum::resources::ResourceTable;

// Two resource kinds whose what() texts appear verbatim in get_as's mismatch message, so the
// expected text below can be spelled out.
struct Thing final : Resource {
    std::string_view what() const noexcept override { return "a thing"; }
};
struct Other final : Resource {
    std::string_view what() const noexcept override { return "an other"; }
};

TEST(ResourceTable, RidsAreUniqueAcrossWebviewsAndBelongToTheirOwn) {
    ResourceTable table;
    // The rids are handed out to different web views and still must differ.
    const auto first = table.add("main", std::make_shared<Thing>());
    const auto second = table.add("other", std::make_shared<Thing>());
    EXPECT_NE(first, second);
    EXPECT_TRUE(table.get("main", first));
    // A rid of another web view names nothing here.
    EXPECT_EQ(table.get("main", second).error(),
              "resource id " + std::to_string(second) + " not found");
    // Closing through the wrong web view fails with the same not-found text as a lookup, so one
    // view cannot close another's resource.
    EXPECT_EQ(table.close("other", first).error(),
              "resource id " + std::to_string(first) + " not found");
}

TEST(ResourceTable, CloseReleasesAndLaterUseFails) {
    ResourceTable table;
    auto thing = std::make_shared<Thing>();
    // The weak pointer lets the test see the object freed once the table gives up the only strong
    // reference, after std::move below.
    const std::weak_ptr<Thing> watched = thing;
    const auto rid = table.add("main", std::move(thing));
    ASSERT_TRUE(table.close("main", rid));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(table.get("main", rid).error(), "resource id " + std::to_string(rid) + " not found");
    // A second close of an already closed rid fails instead of succeeding twice.
    EXPECT_FALSE(table.close("main", rid));
    // A closed rid is never handed out again.
    EXPECT_NE(table.add("main", std::make_shared<Thing>()), rid);
}

TEST(ResourceTable, AResourceOfAnotherKindIsNamedInTheText) {
    ResourceTable table;
    const auto rid = table.add("main", std::make_shared<Other>());
    // Asking for Thing when an Other is stored: the error names the stored object's what() ("an
    // other") and the wanted name ("a thing").
    const auto found = table.get_as<Thing>("main", rid, "a thing");
    EXPECT_EQ(found.error(), "resource id " + std::to_string(rid) + " is an other, not a thing");
    EXPECT_TRUE(table.get_as<Other>("main", rid, "an other"));
}

TEST(ResourceTable, FindOrAddReusesTheRidOfTheSameObjectPerWebview) {
    ResourceTable table;
    const auto thing = std::make_shared<Thing>();
    const auto rid = table.find_or_add("main", thing);
    EXPECT_EQ(table.find_or_add("main", thing), rid);
    // Reuse is per web view and per object: the same object in "other" and a new object in "main"
    // each get a fresh rid, so "main" ends with 2 entries.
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
    // Dropping "main" frees its object (watched expires) but leaves "other"'s resource reachable.
    table.drop("main");
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(table.size("main"), 0u);
    EXPECT_TRUE(table.get("other", kept));
}

// The readings of resource commands, each bad value named in the framework's own words, and an
// object inside the arguments read like the body itself.
TEST(Arguments, EachBadValueIsNamed) {
    using nlohmann::json;
    namespace arguments = velum::arguments;
    // One key per failure: -1 below 0, 4294967296 one past the 32-bit maximum, 1.5 a float, and
    // "ok" exactly at the maximum 4294967295, which is accepted.
    const json body = {{"rid", -1},           {"big", 4294967296ull},
                       {"half", 1.5},         {"text", 3},
                       {"flag", "yes"},       {"bytes", {1, 256}},
                       {"chars", "abc"},      {"none", nullptr},
                       {"ok", 4294967295ull}, {"inner", {{"rid", "7"}, {"flag", true}}}};
    // The command name "make" is what every message below quotes after "for command".
    const velum::Invoke request{"make", body, velum::Resolver([](velum::InvokeResponse) {}), "main",
                                "main"};
    const std::string prefix = "invalid args `";
    const auto text = [&](std::string_view key, std::string_view rest) {
        return prefix + std::string(key) + "` for command `make`: " + std::string(rest);
    };
    // Shared suffix of every rid failure, whether the value is out of range or of the wrong type.
    const std::string u32 = ", expected an integer from 0 to 4294967295";
    // Without a key argument read_rid reads "rid".
    EXPECT_EQ(velum::resources::read_rid(request).error(),
              text("rid", "invalid value: integer `-1`" + u32));
    EXPECT_EQ(velum::resources::read_rid(request, "big").error(),
              text("big", "invalid value: integer `4294967296`" + u32));
    EXPECT_EQ(velum::resources::read_rid(request, "half").error(),
              text("half", "invalid type: floating point `1.5`" + u32));
    EXPECT_EQ(*velum::resources::read_rid(request, "ok"), 4294967295u);
    // For read_rid null is a type error, while optional_boolean at the end reads the same null as
    // an empty optional.
    EXPECT_EQ(velum::resources::read_rid(request, "none").error(),
              text("none", "invalid type: null" + u32));
    // A missing key gets its own wording inside the same prefix.
    EXPECT_EQ(velum::resources::read_rid(request, "absent").error(),
              text("absent", "command make missing required key absent"));
    EXPECT_EQ(arguments::string(request, "text").error(),
              text("text", "invalid type: integer `3`, expected a string"));
    EXPECT_EQ(arguments::boolean(request, "flag").error(),
              text("flag", "invalid type: string \"yes\", expected a boolean"));
    // Each element is checked: 1 passes and 256, the first value above 255, is named.
    EXPECT_EQ(arguments::bytes(request, "bytes").error(),
              text("bytes", "invalid value: integer `256`, expected an integer from 0 to 255"));
    EXPECT_EQ(arguments::bytes(request, "chars").error(),
              text("chars", "invalid type: string \"abc\", expected a sequence of bytes"));
    EXPECT_EQ(*arguments::optional_boolean(request, "none"), std::nullopt);

    // in() points lookups at the nested object while messages still name command "make"; "text"
    // exists at the top level but not inside, so it is missing here.
    const arguments::Source inner = arguments::Source(request).in(body.at("inner"));
    EXPECT_EQ(velum::resources::read_rid(inner).error(),
              text("rid", "invalid type: string \"7\"" + u32));
    EXPECT_EQ(*arguments::boolean(inner, "flag"), true);
    EXPECT_EQ(arguments::boolean(inner, "text").error(),
              text("text", "command make missing required key text"));

    // A bytes payload has no keys, so any keyed read fails with this message instead of a type
    // error.
    const velum::Invoke raw{"make", std::vector<std::uint8_t>{1},
                            velum::Resolver([](velum::InvokeResponse) {}), "main", "main"};
    EXPECT_EQ(velum::resources::read_rid(raw).error(),
              text("rid", "command make expected a value for key rid but the IPC call used a "
                          "bytes payload"));
}

} // namespace

/*
 * Checks the pure naming helpers of the single-instance component. instance_names turns an
 * application identifier into a bus name and an object path, and session_bus_address picks the
 * session bus address from a captured environment. Both return an expected-like value whose error
 * holds a StartError code and a description. Each case therefore either asserts success and
 * compares the strings, or asserts failure and compares the code.
 */
#include "components/single_instance/instance_names.hpp"

#include <gtest/gtest.h>

namespace {

using namespace velum::single_instance;

TEST(InstanceNames, FollowFromTheIdentifier) {
    struct Case {
        const char* identifier;
        const char* bus_name;
        const char* object_path;
    };
    // The bus name appends ".SingleInstance". The path turns dots into slashes under a leading
    // slash and turns a hyphen into an underscore, so "mir-vex" becomes the path element
    // "mir_vex".
    const Case cases[] = {
        {"app.mirvex.desktop", "app.mirvex.desktop.SingleInstance",
         "/app/mirvex/desktop/SingleInstance"},
        {"app.mir-vex.desktop", "app.mir-vex.desktop.SingleInstance",
         "/app/mir_vex/desktop/SingleInstance"},
        {"mirvex", "mirvex.SingleInstance", "/mirvex/SingleInstance"},
    };
    for (const auto& c : cases) {
        const auto names = instance_names(c.identifier);
        // ASSERT rather than EXPECT, so the dereferences below run only on success; on failure the
        // error description is printed.
        ASSERT_TRUE(names) << names.error().description;
        EXPECT_EQ(names->bus_name, c.bus_name);
        EXPECT_EQ(names->object_path, c.object_path);
    }
}

TEST(InstanceNames, InvalidBusNamesAreErrors) {
    // The inputs are: empty, an empty element, an element that starts with a digit, a space, a
    // slash, the colon form of a unique name, an embedded NUL kept by the size-5 constructor,
    // bytes outside ASCII, and a name too long once ".SingleInstance" is added (250 + 15 = 265
    // characters).
    for (const std::string& identifier : std::vector<std::string>{
             "", "app..mirvex", "app.1mirvex", "app mirvex", "app.mirvex/desktop", ":1.42",
             std::string("app\0x", 5), "app.mirvex.\xc3\xa9", std::string(250, 'a')}) {
        const auto names = instance_names(identifier);
        ASSERT_FALSE(names) << identifier;
        EXPECT_EQ(names.error().error, StartError::invalid_bus_name);
    }
    // The description quotes the derived bus name, not the identifier the caller passed.
    EXPECT_EQ(instance_names("app..mirvex").error().description,
              "\"app..mirvex.SingleInstance\" is not a valid D-Bus bus name");
}

TEST(SessionBusAddress, FollowsTheSessionRules) {
    struct Case {
        BusEnvironment environment;
        const char* address;
    };
    const Case cases[] = {
        {{"unix:path=/tmp/bus1", "/run/x", 1000}, "unix:path=/tmp/bus1"},
        {{"unix:abstract=/tmp/dbus-x,guid=0123", std::nullopt, 1000},
         "unix:abstract=/tmp/dbus-x,guid=0123"},
        {{"unix:path=/tmp/\xff", "/run/x", 1000}, "unix:path=/run/x/bus"},
        {{std::nullopt, "/run/x", 1000}, "unix:path=/run/x/bus"},
        {{std::nullopt, std::nullopt, 1000}, "unix:path=/run/user/1000/bus"},
        {{std::nullopt, std::nullopt, 0}, "unix:path=/run/user/0/bus"},
    };
    for (const auto& c : cases) {
        const auto address = session_bus_address(c.environment);
        ASSERT_TRUE(address) << address.error().description;
        EXPECT_EQ(*address, c.address);
    }
}

// Each of these has an address string that fails to parse, so no fallback to the runtime folder is
// taken; even the empty string is an error here.
TEST(SessionBusAddress, MalformedAddressIsAnError) {
    for (const char* malformed : {"", "garbage", "unix", "unix:path"}) {
        const auto address = session_bus_address({malformed, std::nullopt, 1000});
        ASSERT_FALSE(address) << malformed;
        EXPECT_EQ(address.error().error, StartError::malformed_bus_address);
    }
    EXPECT_EQ(session_bus_address({"garbage", std::nullopt, 0}).error().description,
              "\"garbage\" is not a valid D-Bus address");
}

} // namespace

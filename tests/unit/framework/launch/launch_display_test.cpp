// The start before the web engine: GTK, then the claim of the single instance, whose failures
// are the build errors of the single-instance component.
#include "launch/launch.hpp"
#include "support/scratch.hpp"

#include <gtest/gtest.h>

namespace {

// Only the identifier is set; every other field keeps its default.
velum::Config config_for(std::string identifier) {
    velum::Config config;
    config.identifier = std::move(identifier);
    return config;
}

TEST(Launch, StartErrorsFailItAsTheSingleInstanceComponent) {
    struct Case {
        std::string identifier;
        std::string address;
        std::string error;
    };
    // The second error shows the bus name is the identifier with ".SingleInstance" appended, and
    // an empty label makes that name invalid.
    const std::vector<Case> cases = {
        {"app.test.velum", "not an address",
         "failed to initialise the component `single-instance`: \"not an address\" is not a "
         "valid D-Bus address"},
        {"app..broken", "unix:path=/nonexistent/bus",
         "failed to initialise the component `single-instance`: \"app..broken.SingleInstance\" "
         "is not a valid D-Bus bus name"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh guard, so the bus address is restored after each iteration.
        test_support::EnvironmentGuard env;
        env.set("DBUS_SESSION_BUS_ADDRESS", c.address);
        const auto launched = velum::launch(config_for(c.identifier));
        ASSERT_FALSE(launched) << c.identifier;
        EXPECT_EQ(velum::describe(launched.error()), c.error);
    }
}

// With a well-formed but unreachable address, launch still succeeds and reports the unprotected
// outcome instead of an error.
TEST(Launch, WithoutAReachableBusTheProgramRunsUnprotected) {
    test_support::EnvironmentGuard env;
    env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velum-test/bus");
    const auto launched = velum::launch(config_for("app.test.velum"));
    ASSERT_TRUE(launched) << velum::describe(launched.error());
    EXPECT_EQ(launched->outcome(), velum::single_instance::Outcome::unprotected);
}

} // namespace

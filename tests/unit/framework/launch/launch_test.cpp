// Without a display the start fails at GTK, before the single instance is claimed.
#include "launch/launch.hpp"
#include "support/scratch.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Launch, WithoutADisplayItFailsAtGtkBeforeTheClaim) {
    test_support::EnvironmentGuard env;
    env.unset("DISPLAY");
    env.unset("WAYLAND_DISPLAY");
    // An address that the claim would refuse: the error shows that the claim never came.
    env.set("DBUS_SESSION_BUS_ADDRESS", "not an address");
    velum::Config config;
    config.identifier = "app.test.velum";
    const auto launched = velum::launch(config);
    ASSERT_FALSE(launched);
    EXPECT_EQ(velum::describe(launched.error()),
              "failed to initialise GTK: no display could be opened");
}

} // namespace

// Loading the module beside the program: one that is not there ends the start with a fatal error
// that names it.
#include "launch/module.hpp"
#include "support/scratch.hpp"

#include <gtest/gtest.h>

namespace {

velum::single_instance::Instance unprotected() {
    test_support::EnvironmentGuard env;
    env.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velum-test/bus");
    auto instance = velum::single_instance::Instance::start({"app.test.velum", {"/bin/test"}});
    EXPECT_TRUE(instance && instance->outcome() == velum::single_instance::Outcome::unprotected);
    return std::move(*instance);
}

TEST(RunModuleDeathTest, AMissingModuleIsAFatalErrorThatNamesIt) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(velum::run_module("no-such-module.so", {velum::Context{}, unprotected()}),
                testing::ExitedWithCode(101),
                "cannot load the module: [^\n]*/no-such-module\\.so: cannot open shared object "
                "file");
}

} // namespace

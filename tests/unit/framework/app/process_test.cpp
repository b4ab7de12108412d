/*
 * Checks that the process arguments begin with this test binary's path, named unit_framework_app.
 */
#include "app/process.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ProcessArguments, StartWithTheProgramPath) {
    const auto arguments = velum::process_arguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_TRUE(arguments[0].ends_with("unit_framework_app")) << arguments[0];
}

} // namespace

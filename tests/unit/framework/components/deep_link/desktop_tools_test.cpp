// How the desktop tools are run: the caller goes on only once a tool has exited, and a tool's
// whole output is read, however much more it writes than a pipe holds.
#include "components/deep_link/desktop_tools.hpp"
#include "support/scratch.hpp"
#include "support/time_limit.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using velum::deep_link::run_tool;
using velum::deep_link::run_tool_for_output;

// The tool writes its mark only after a pause: a caller that did not wait for it finds none.
TEST(DesktopTools, ARunEndsOnlyOnceTheToolHasExited) {
    const test_support::TempFolder folder;
    const auto mark = folder.path() / "mark";
    const std::vector<std::string> args{"-c", "sleep 0.3; echo done > '" + mark.string() + "'"};
    ASSERT_TRUE(run_tool("sh", args));
    EXPECT_EQ(test_support::read_file(mark), "done\n");
}

TEST(DesktopTools, AllOfALongOutputIsRead) {
    const std::vector<std::string> args{"-c", "yes 0123456789abcdef | head -c 1000000; exit 5"};
    auto output = std::make_shared<std::string>();
    ASSERT_TRUE(test_support::ends_in_time([args, output] {
        if (auto read = run_tool_for_output("sh", args)) {
            *output = std::move(*read);
        }
    }));
    ASSERT_EQ(output->size(), 1000000u);
    EXPECT_EQ(output->substr(0, 17), "0123456789abcdef\n");
}

} // namespace

#include "ipc/command_name.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

struct SplitCase {
    std::string name;
    std::optional<velum::ComponentCommand> expected;
};

TEST(SplitComponentCommand, FollowsThePrefixAndTheFirstTwoBars) {
    const std::vector<SplitCase> cases = {
        {"plugin:window|title", velum::ComponentCommand{"window", "title"}},
        {"plugin:deep-link|get_current", velum::ComponentCommand{"deep-link", "get_current"}},
        // Without a bar the whole rest is the component and the command is empty.
        {"plugin:window", velum::ComponentCommand{"window", ""}},
        {"plugin:", velum::ComponentCommand{"", ""}},
        {"plugin:|", velum::ComponentCommand{"", ""}},
        // Text after a second bar is dropped.
        {"plugin:window|title|extra", velum::ComponentCommand{"window", "title"}},
        {"plugin:a||b", velum::ComponentCommand{"a", ""}},
        // The prefix is case-sensitive and must lead the name.
        {"Plugin:window|title", std::nullopt},
        {"PLUGIN:window|title", std::nullopt},
        {"window|title", std::nullopt},
        {" plugin:window|title", std::nullopt},
        {"plugin", std::nullopt},
        {"open_external", std::nullopt},
        {"", std::nullopt},
    };
    for (const SplitCase& c : cases) {
        // An exact-size copy, so that a read past the name shows under ASan.
        const std::string name(c.name);
        EXPECT_EQ(velum::split_component_command(name), c.expected) << c.name;
    }
}

TEST(SplitComponentCommand, PartsViewTheGivenName) {
    const std::string name = "plugin:path|join|x";
    const auto parts = velum::split_component_command(name);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->component.data(), name.data() + 7);
    EXPECT_EQ(parts->command.data(), name.data() + 12);
}

} // namespace

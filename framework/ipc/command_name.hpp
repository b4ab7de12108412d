#pragma once
// Page command names: a component command is "plugin:" + component + "|" + command; any other
// name is a page command for the application's page-command dispatcher.
#include <optional>
#include <string_view>

namespace velum {

inline constexpr std::string_view COMPONENT_COMMAND_PREFIX = "plugin:";

struct ComponentCommand {
    std::string_view component;
    // Empty when the name has no "|"; text after a second "|" is not part of it.
    std::string_view command;

    bool operator==(const ComponentCommand&) const = default;
};

// The parts of a component command, viewing `name`; nothing for a page command. The prefix is
// compared case-sensitively.
std::optional<ComponentCommand> split_component_command(std::string_view name) noexcept;

} // namespace velum

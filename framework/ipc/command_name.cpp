/*
 * Splits a component command name into views of its component and command parts, without copying
 * the text.
 */
#include "ipc/command_name.hpp"

namespace velum {

std::optional<ComponentCommand> split_component_command(std::string_view name) noexcept {
    if (!name.starts_with(COMPONENT_COMMAND_PREFIX)) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(COMPONENT_COMMAND_PREFIX.size());
    const std::size_t first_bar = rest.find('|');
    if (first_bar == std::string_view::npos) {
        return ComponentCommand{rest, {}};
    }
    const std::string_view after = rest.substr(first_bar + 1);
    // Example: "plugin:fs|read|x" leaves rest "fs|read|x", first bar at 2, after "read|x", so
    // component "fs" and command "read".
    return ComponentCommand{rest.substr(0, first_bar), after.substr(0, after.find('|'))};
}

} // namespace velum

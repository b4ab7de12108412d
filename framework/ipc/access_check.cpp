/*
 * Turns one page request into an access decision. check_request compares the invoke key first,
 * then looks the command up in the access state for the page's window, web view and origin. It
 * refuses unadmitted commands where the lookup counts, then sends plain names to page commands and
 * component names to the first registered component with that name. The text helpers give the
 * failure messages that go with these decisions.
 */
#include "ipc/access_check.hpp"

#include "ipc/acl_state.hpp"
#include "ipc/command_name.hpp"
#include "ipc/invoke_key.hpp"

#include <algorithm>

namespace velum {
namespace {

// Page commands from local pages are the application's own business unless it declares access
// rules for them.
bool lookup_counts(bool component_command, const PageOrigin& origin, bool has_app_acl) {
    // A component command, or any command from a remote page, is refused whenever the lookup
    // admits nothing.
    return component_command || std::holds_alternative<RemotePage>(origin) || has_app_acl;
}

Component* find_component(std::span<const std::unique_ptr<Component>> components,
                          std::string_view name) {
    // The search runs in registration order, so the first component with a duplicate name takes
    // the request.
    const auto found = std::ranges::find_if(
        components, [name](const std::unique_ptr<Component>& c) { return c->name() == name; });
    return found == components.end() ? nullptr : found->get();
}

} // namespace

std::string HandOn::not_handled_text() const {
    return command_not_found_text(command);
}

AccessDecision check_request(const AccessState& state, std::string_view run_key,
                             const PageRequest& request,
                             std::span<const std::unique_ptr<Component>> components) {
    if (!invoke_key_matches(run_key, request.invoke_key)) {
        // On a key mismatch nothing else is checked; the decision carries only the key that was
        // received.
        return DropRequest{std::string(request.invoke_key)};
    }
    const PageOrigin origin = page_origin(request.page_url);
    const bool admitted = state
                              .lookup(request.command, PageSource{request.window_label,
                                                                  request.webview_label, origin})
                              .has_value();
    const std::optional<ComponentCommand> parts = split_component_command(request.command);
    // The channel fetch command passes here even when no entry admits it.
    if (!admitted && lookup_counts(parts.has_value(), origin, state.has_app_acl()) &&
        request.command != CHANNEL_FETCH_COMMAND) {
        return RejectRequest{not_allowed_text(request.command)};
    }
    // A name without a component part goes to the page-command dispatcher exactly as sent.
    if (!parts) {
        return HandToPageCommands{{std::string(request.command)}};
    }
    Component* component = find_component(components, parts->component);
    if (component == nullptr) {
        // A component name that is not registered is refused, even when the lookup admitted the
        // command.
        return RejectRequest{component_not_found_text(parts->component)};
    }
    return HandToComponent{{std::string(parts->command)}, component};
}

std::string invoke_key_mismatch_line(std::string_view received_key) {
    std::string line(INVOKE_KEY_NAME);
    line += " expected (hidden) but received ";
    // The key comes from the page: control bytes are written as escapes, so that a forged key
    // can neither end the line early nor add lines of its own.
    for (const char c : received_key) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL are escaped from their high and low nibbles, so a line feed (0x0a)
        // is written as "\x0a".
        if (byte < 0x20 || byte == 0x7f) {
            constexpr std::string_view hex = "0123456789abcdef";
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 0xf];
        } else {
            line += c;
        }
    }
    line += '\n';
    return line;
}

std::string not_allowed_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

std::string component_not_found_text(std::string_view component) {
    return "plugin " + std::string(component) + " not found";
}

std::string command_not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

} // namespace velum

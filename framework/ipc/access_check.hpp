#pragma once
// The command access check: decides, for one page request, whether it may run and where it
// goes. The decision is a value; the page-request handling acts on it.
#include "app/component.hpp"
#include "ipc/acl_lookup.hpp"
#include "url/url.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velum {

class AccessState;

// The name under which pages carry the invoke key.
inline constexpr std::string_view INVOKE_KEY_NAME = "__VELUM_INVOKE_KEY__";
// By which a page fetches what velum queued for one of its channels; never refused.
inline constexpr std::string_view CHANNEL_FETCH_COMMAND = "plugin:__VELUM_CHANNEL__|fetch";

struct PageRequest {
    // Exactly as the page sent it.
    std::string_view command;
    std::string_view invoke_key;
    std::string_view window_label;
    std::string_view webview_label;
    const url::Url& page_url;
};

// The invoke key did not match: answer nothing, write invoke_key_mismatch_line to standard error.
struct DropRequest {
    std::string received_key;
};

// Answer the page with this failure text.
struct RejectRequest {
    std::string text;
};

// Give the request on under `command`. The name is owned, so it outlives the request's own name
// when the handling replaces it.
struct HandOn {
    std::string command;

    // The failure text when the target reports that it did not handle the command.
    std::string not_handled_text() const;
};

// Give the request to the component with `command` as its command name.
struct HandToComponent : HandOn {
    Component* component;
};

// Give the request, its name as sent, to the page-command dispatcher.
struct HandToPageCommands : HandOn {};

using AccessDecision =
    std::variant<DropRequest, RejectRequest, HandToComponent, HandToPageCommands>;

// The invoke key is compared here, once, in time that does not depend on where it differs.
// `components` are the registered components in the order of registering; the first one whose
// name equals the requested component takes the request.
AccessDecision check_request(const AccessState& state, std::string_view run_key,
                             const PageRequest& request,
                             std::span<const std::unique_ptr<Component>> components);

// The line for standard error after a key mismatch, line feed included. It shows the key that
// the request carried and never this run's key, which would hand the secret to whoever sent a
// wrong one.
std::string invoke_key_mismatch_line(std::string_view received_key);

std::string not_allowed_text(std::string_view command);
std::string component_not_found_text(std::string_view component);
std::string command_not_found_text(std::string_view command);

} // namespace velum

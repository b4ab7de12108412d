#pragma once
// velum's page-request bridge, the part that both transports share: a request that the page
// script sent over the "ipc" scheme or by script message is checked for the run's invoke key and
// handed on to a component or to the application's page-command handler. No GTK here.
#include "app/component.hpp"
#include "app/invoke.hpp"
#include "ipc/access_check.hpp"
#include "url/url.hpp"

#include <cstdio>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velum {

// The header of the "ipc" scheme that carries the invoke key.
inline constexpr std::string_view INVOKE_KEY_HEADER = "Velum-Invoke-Key";
// The script-message handler that the page script falls back to.
inline constexpr std::string_view MESSAGE_HANDLER_NAME = "velumInvoke";

struct BridgeRequest {
    std::string command;
    // The arguments, or why they could not be read: told to the page only once the key and the
    // access check have passed.
    std::expected<InvokeBody, std::string> body;
    std::string invoke_key;
    // On the scheme the request's "Origin" header, by script message the web view's URL.
    url::Url page_url;
    std::string window_label;
    std::string webview_label;
};

// What a request is handed to; all of it belongs to the application and outlives the call.
struct BridgeTargets {
    std::string_view run_key;
    std::span<const std::unique_ptr<Component>> components;
    const InvokeHandler& page_commands;
    // The application's command access table, which decides every request.
    const AccessState& access;
};

using Respond = std::function<void(InvokeResponse)>;

// Checks and hands on one request on the main thread. Returns false when it was dropped for a
// wrong invoke key: then `respond` is never called and one line went to `errors`. Otherwise
// `respond` is called exactly once, by the target or here, also when a target throws.
bool handle_page_request(const BridgeTargets& targets, BridgeRequest request, Respond respond,
                         std::FILE* errors = stderr);

} // namespace velum

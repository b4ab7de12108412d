#pragma once
// The WebKitGTK side of the page-request bridge: the "ipc" scheme on a web context, the
// script-message handler of each web view, and the page script that talks to both.
#include "app/context.hpp"
#include "app/invoke.hpp"
#include "ipc/bridge.hpp"
#include "js/page_scripts.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <webkit2/webkit2.h>

namespace velum::detail {

// What the bridge answers from, supplied by the room that assembles the application; held
// weakly, so that a request after the application has gone is answered with an error.
class BridgeHost {
public:
    virtual ~BridgeHost() = default;

    virtual BridgeTargets bridge_targets() const = 0;
    // The web view labelled `label`, or null when there is none.
    virtual WebKitWebView* web_view(std::string_view label) const = 0;
};

// What a request of this application is handed to: the application's components and page
// commands, checked against its access table (none declared: no rows).
BridgeTargets bridge_targets(std::string_view run_key,
                             std::span<const std::unique_ptr<Component>> components,
                             const InvokeHandler& page_commands, const Context& context);

// Registers the "ipc" scheme, secure and CORS-enabled, so that a remote https page may POST to
// it. Requests from web views that velum did not make are answered with an error.
void register_page_request_scheme(WebKitWebContext* context, std::weak_ptr<const BridgeHost> host);

// Labels the web view for the bridge and connects its script-message handler.
void connect_page_requests(WebKitWebView* web_view, std::weak_ptr<const BridgeHost> host,
                           std::string label);

// velum's page scripts for a new web view, in order: the bridge's half with this run's key, in its
// own script world, the page's half (core.invoke), then the application's global API scripts. The
// web view's own scripts come after them.
std::vector<js::PageScript> framework_page_scripts(std::string_view invoke_key,
                                                   const Context& context);

} // namespace velum::detail

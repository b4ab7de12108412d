#pragma once
// The WebKitGTK side of the page-request bridge: the "ipc" scheme on a web context, the
// script-message handler of each web view, and the page script that talks to both.
#include "js/page_scripts.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <webkit2/webkit2.h>

namespace velum::detail {

struct AppState;

// Registers the "ipc" scheme, secure and CORS-enabled, so that a remote https page may POST to
// it. Requests from web views that velum did not make are answered with an error.
void register_page_request_scheme(WebKitWebContext* context, std::weak_ptr<AppState> state);

// Labels the web view for the bridge and connects its script-message handler.
void connect_page_requests(WebKitWebView* web_view, std::weak_ptr<AppState> state,
                           std::string label);

// velum's page scripts for a new web view, in order: the bridge's half with this run's key, in its
// own script world, the page's half (core.invoke), then the application's global API scripts. The
// web view's own scripts come after them.
std::vector<js::PageScript> framework_page_scripts(const AppState& state);

} // namespace velum::detail

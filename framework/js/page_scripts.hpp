#pragma once
// velum's own page scripts, compiled in from framework/js at build time.
#include <string>
#include <string_view>

namespace velum::js {

// A script that a web view runs in its main frame at document start. `world` names the script
// world it runs in; empty for the page's own world.
struct PageScript {
    std::string source;
    std::string world;
};

// bridge.js: the half of the page-request bridge that holds the invoke key, run in a script
// world of its own. Its placeholders __VELUM_INVOKE_KEY__ and __VELUM_MESSAGE_HANDLER__ stand for
// JSON strings filled in when a web view is made.
extern const std::string_view bridge_script;

// invoke.js: window.__VELUM__.core.invoke, the page's half, which talks to bridge.js.
extern const std::string_view invoke_script;

// The framework's page API: the modules of window.__VELUM__ beside core.invoke. It expects
// invoke.js to have run before it in the same page.
extern const std::string_view page_api_script;

// The deep-link component's page API: window.__VELUM__.deepLink.
extern const std::string_view deep_link_page_api_script;

} // namespace velum::js

#pragma once
// velum's own page scripts, compiled in from framework/js at build time.
#include <string_view>

namespace velum::js {

// invoke.js: window.__VELUM__.core.invoke. Its placeholders __VELUM_INVOKE_KEY__ and
// __VELUM_MESSAGE_HANDLER__ stand for JSON strings filled in when a web view is made.
extern const std::string_view invoke_script;

// The framework's page API: the modules of window.__VELUM__ beside core.invoke. It expects
// invoke.js to have run before it in the same page.
extern const std::string_view page_api_script;

// The deep-link component's page API: window.__VELUM__.deepLink.
extern const std::string_view deep_link_page_api_script;

} // namespace velum::js

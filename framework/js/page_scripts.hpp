#pragma once
// velum's own page scripts, compiled in from framework/js at build time.
#include <string_view>

namespace velum::js {

// invoke.js: window.__VELUM__.core.invoke. Its placeholders __VELUM_INVOKE_KEY__ and
// __VELUM_MESSAGE_HANDLER__ stand for JSON strings filled in when a web view is made.
extern const std::string_view invoke_script;

} // namespace velum::js

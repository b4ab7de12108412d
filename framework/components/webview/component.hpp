#pragma once
// The "webview" component: queries about the web views and the developer tools.
#include "components/component.hpp"

#include <memory>

namespace velum::webview {

std::unique_ptr<Component> component();

} // namespace velum::webview

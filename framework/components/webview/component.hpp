#pragma once
// The "webview" component: queries about the web views and the developer tools.
#include "app/component.hpp"
#include "window/window_registry.hpp"

#include <memory>

namespace velum::webview {

std::unique_ptr<Component> component(std::weak_ptr<detail::WindowRegistry> windows);

} // namespace velum::webview

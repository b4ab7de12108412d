#pragma once
// The components that every application has, before those that the application adds.
#include "app/component.hpp"
#include "window/window_registry.hpp"

#include <memory>
#include <vector>

namespace velum {

// path, event, window, webview, app, resources, image and menu, in the order they are added,
// then the internal channel component. Those that work on windows are handed the registry.
std::vector<std::unique_ptr<Component>>
core_components(const std::shared_ptr<detail::WindowRegistry>& windows);

} // namespace velum

#pragma once
// The "resources", "image" and "menu" components: images and menus live in the requesting web
// view's resource table, and "resources" closes them. The three share that table.
#include "app/component.hpp"
#include "window/window_registry.hpp"

#include <memory>
#include <vector>

namespace velum::resources {

// resources, image and menu, in this order.
std::vector<std::unique_ptr<Component>> components(std::weak_ptr<detail::WindowRegistry> windows);

} // namespace velum::resources

#pragma once
// The "window" component: queries about the requesting window and the others.
#include "app/component.hpp"
#include "window/window_registry.hpp"

#include <memory>

namespace velum::window {

std::unique_ptr<Component> component(std::weak_ptr<detail::WindowRegistry> windows);

} // namespace velum::window

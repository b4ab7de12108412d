#pragma once
// The "window" component: queries about the requesting window and the others.
#include "components/component.hpp"

#include <memory>

namespace velum::window {

std::unique_ptr<Component> component();

} // namespace velum::window

#pragma once
// The "app" component: the application's name, version, identifier and kind of bundle.
#include "components/component.hpp"

#include <memory>

namespace velum::app {

std::unique_ptr<Component> component();

} // namespace velum::app

#pragma once
// The "event" component: page listeners, and emits from pages to pages and to the application.
#include "components/component.hpp"

#include <memory>

namespace velum::event {

std::unique_ptr<Component> component();

} // namespace velum::event

#pragma once
// The "path" component: path queries and the folders of the user and the application.
#include "components/component.hpp"

#include <memory>

namespace velum::path {

std::unique_ptr<Component> component();

} // namespace velum::path

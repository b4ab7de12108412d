#pragma once
// The "path" component: POSIX path texts and the user's and the application's folders.
#include "app/component.hpp"

#include <memory>

namespace velum::path {

std::unique_ptr<Component> component();

} // namespace velum::path

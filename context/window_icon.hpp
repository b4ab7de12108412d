#pragma once
// The window icon: the pixels of icons/32x32.png, converted at build time and referenced in
// static data, not copied.
#include "app/context.hpp"

#include <optional>

namespace mirvex {

std::optional<velum::Icon> window_icon();

} // namespace mirvex

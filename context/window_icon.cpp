#include "context/window_icon.hpp"

namespace mirvex {

std::optional<velum::Icon> window_icon() {
    return std::nullopt;
}

} // namespace mirvex

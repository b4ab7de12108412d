/*
 * Builds the window icon from the build-time pixel table, pointing at its static bytes with its
 * width and height.
 */
#include "context/window_icon.hpp"

#include "window_icon_pixels.hpp"

namespace mirvex {

std::optional<velum::Icon> window_icon() {
    return velum::Icon{window_icon_pixels::rgba(), window_icon_pixels::WIDTH,
                       window_icon_pixels::HEIGHT};
}

} // namespace mirvex

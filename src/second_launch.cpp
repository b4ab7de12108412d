/*
 * Sends each handed-over argument through handle_deep_link, then brings the main window forward.
 */
#include "src/second_launch.hpp"

#include "src/deep_link.hpp"

namespace mirvex {

void second_launch(const velum::AppHandle& app, std::span<const std::string> argv,
                   std::string_view) {
    for (const std::string& argument : argv) {
        handle_deep_link(app, argument);
    }
    focus_main(app);
}

} // namespace mirvex

#pragma once
// The setup hook: the shell's start-up inside the running application.
#include "assembly/application.hpp"
#include "context/main_window.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace mirvex {

inline constexpr std::string_view MAIN_WINDOW_TITLE = "mirvex";

// Runs in the main frame of every page of the main window before the page's own scripts: the
// page marker, and the dataset keys that tell the pages they run on the desktop surface.
inline constexpr std::string_view DESKTOP_INIT_SCRIPT =
    "\n"
    "  Object.defineProperty(window, \"__MIRVEX_DESKTOP__\", { value: true, configurable: false "
    "});\n"
    "  document.documentElement.dataset.surface = \"desktop\";\n"
    "  document.documentElement.dataset.desktopApp = \"mirvex\";\n";

// Opens the main window on the start URL, registers the deep-link scheme and hands the current
// links and the process arguments to handle_deep_link. An error ends start-up.
std::expected<void, std::string> setup(velum::Application& app);

} // namespace mirvex

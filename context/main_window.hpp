#pragma once
// The main window's label: the window that the shell opens on the start URL and that every row of
// the command access table grants its command to.
#include <string_view>

namespace mirvex {

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";

} // namespace mirvex

#pragma once
// Whether a window is drawn light or dark, as GTK's settings for it say.
#include <gtk/gtk.h>
#include <string_view>

namespace velum::window {

// "dark" when the application asks GTK for the dark variant, or the theme's name ends in a dark
// variant ("Adwaita-dark", "Adwaita:dark", any letter case); "light" otherwise.
std::string_view theme_of(bool prefer_dark, std::string_view theme_name) noexcept;

std::string_view window_theme(GtkWindow* window) noexcept;

} // namespace velum::window

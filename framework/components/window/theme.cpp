/*
 * Decides whether a window looks light or dark from two GTK settings for it: the application's
 * dark-theme preference and the suffix of the theme name. The result is one of two constant views.
 */
#include "components/window/theme.hpp"

#include "app/glib_ptr.hpp"

#include <algorithm>
#include <cctype>

namespace velum::window {
namespace {

constexpr std::string_view DARK = "dark";
constexpr std::string_view LIGHT = "light";

bool ends_in_dark_variant(std::string_view name) noexcept {
    // The name must be longer than "dark" to leave room for a separator; "dark" alone is light,
    // while "-dark" is dark.
    if (name.size() <= DARK.size()) {
        return false;
    }
    // In "Adwaita-dark" the character before the last four is '-', and the ending is "dark".
    const auto separator = name[name.size() - DARK.size() - 1];
    const auto ending = name.substr(name.size() - DARK.size());
    return (separator == '-' || separator == ':') &&
           std::ranges::equal(ending, DARK, [](char a, char b) {
               // Only the name's letters are lowered, against the lowercase constant, so
               // "Adwaita:DARK" matches.
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

} // namespace

std::string_view theme_of(bool prefer_dark, std::string_view theme_name) noexcept {
    return prefer_dark || ends_in_dark_variant(theme_name) ? DARK : LIGHT;
}

std::string_view window_theme(GtkWindow* window) noexcept {
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window));
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &name, nullptr);
    // theme_name owns and frees the string from g_object_get; the result views a constant, not
    // this string.
    const GCharPtr theme_name(name);
    // A null theme name is treated as empty, which gives light unless dark is preferred.
    return theme_of(prefer_dark != FALSE, theme_name ? theme_name.get() : "");
}

} // namespace velum::window

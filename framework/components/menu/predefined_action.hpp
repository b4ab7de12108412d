#pragma once
// What a predefined item does in the window whose menu showed it.
#include "components/menu/predefined.hpp"

#include <gtk/gtk.h>
#include <string>
#include <webkit2/webkit2.h>

namespace velum::menu {

struct AppFacts {
    std::string name;
    std::string version;
};

// `quit` ends the main loop; the items that stand for other desktops' features do nothing.
void carry_out(Predefined item, const AboutMetadata* about, const AppFacts& app, GtkWindow* window,
               WebKitWebView* web_view, GMainLoop* loop);

} // namespace velum::menu

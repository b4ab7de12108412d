#pragma once
// Where menus appear: as the menu bar of a window, above its web view, and as a pop-up menu.
// Main thread only.
#include "components/menu/menu_node.hpp"

#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <webkit2/webkit2.h>

namespace velum::menu {

// Whether the window's menu bar was set for it or came from the application menu.
enum class BarSource { window, app };

struct WindowBar {
    std::shared_ptr<MenuNode> menu;
    BarSource source;
};

// The menu that the window shows as its menu bar, if any.
std::optional<WindowBar> menu_bar_of(GtkWindow* window);

// Shows `menu` as the window's menu bar in place of the one it had. The first menu bar moves the
// web view into a vertical box below it; the window's size rules stay as they are.
void set_menu_bar(GtkWindow* window, WebKitWebView* web_view, const std::shared_ptr<MenuNode>& menu,
                  BarSource source, Place place);

// Pops the menu up at `at` (logical pixels from the window's top left corner), or at the pointer.
// The pop-up goes away once it closes.
void pop_up(GtkWindow* window, const std::shared_ptr<MenuNode>& menu, Place place,
            std::optional<GdkPoint> at);

} // namespace velum::menu

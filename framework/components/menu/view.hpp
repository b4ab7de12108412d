#pragma once
// Menu nodes shown with GTK widgets. Each shell and item widget stays bound to its node until the
// widget is destroyed: changes of a node reach every widget that shows it. Main thread only.
#include "components/menu/menu_node.hpp"

#include <gtk/gtk.h>
#include <memory>

namespace velum::menu {

// Fills `shell` with the children of `container` and keeps it filled after later changes.
void show_children(GtkMenuShell* shell, const std::shared_ptr<MenuNode>& container, Place place);

// Brings every widget that shows `node` in line with its text, state, accelerator and icon.
void refresh_item(MenuNode& node);

// Fills every shell that shows the children of `container` anew.
void refresh_children(MenuNode& container);

} // namespace velum::menu

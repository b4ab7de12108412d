#pragma once
// The "menu" component: menus, submenus and their items, held in the requesting web view's
// resource table, shown as a window's menu bar or as a pop-up. An activated item reaches the
// page through its own channel, else through the channel of the nearest menu around it.
#include "app/component.hpp"
#include "components/resources/webview_tables.hpp"

#include <memory>

namespace velum::menu {

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables,
                                     std::weak_ptr<detail::WindowRegistry> windows);

} // namespace velum::menu

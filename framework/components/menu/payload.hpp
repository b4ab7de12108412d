#pragma once
// Menu nodes from the options that pages send with "new", "append", "prepend" and "insert".
//
// Options: id, text, enabled, checked, accelerator, icon, item (a predefined item: its name, or
// {"About": metadata}), items (of a menu or submenu) and handler (a channel id). An entry of
// `items` is {"rid": n} for an item made before, or the options of a new item, whose kind
// follows from what it holds: "item" a predefined item, "checked" a check item, "items" a
// submenu, "icon" an icon item, else a plain item.
#include "components/menu/menu_node.hpp"
#include "components/resources/arguments.hpp"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velum::menu {

using resources::Read;
using Nodes = std::vector<std::shared_ptr<MenuNode>>;

// What building needs from the component.
struct Builders {
    std::function<Read<std::shared_ptr<MenuNode>>(resources::ResourceId)> existing;
    std::function<Read<Handler>(const nlohmann::json& channel)> handler;
    std::function<Read<image::Image>(const nlohmann::json& icon)> icon;
    std::function<std::string()> fresh_id;
    std::string app_name;
};

Read<std::shared_ptr<MenuNode>> make_node(ItemKind kind, const nlohmann::json& options,
                                          const Builders& builders);
Read<Nodes> make_items(const nlohmann::json& items, const Builders& builders);

// Refuses a menu as an item, and a submenu that would come to hold itself.
Read<void> check_child(const MenuNode& container, const MenuNode& child);

} // namespace velum::menu

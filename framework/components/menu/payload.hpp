#pragma once
// Menu nodes from the options that pages send with "new", "append", "prepend" and "insert".
//
// Options: id, text, enabled, checked, accelerator, icon, item (a predefined item: its name, or
// {"About": metadata}), items (of a menu or submenu) and handler (a channel id). An entry of
// `items` is {"rid": n} for an item made before, or the options of a new item, whose kind
// follows from what it holds: "item" a predefined item, "checked" a check item, "items" a
// submenu, "icon" an icon item, else a plain item.
#include "app/arguments.hpp"
#include "components/menu/menu_node.hpp"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velum::menu {

using arguments::Read;
using Nodes = std::vector<std::shared_ptr<MenuNode>>;

// What building needs from the component.
struct Builders {
    std::function<Read<std::shared_ptr<MenuNode>>(resources::ResourceId)> existing;
    // Read from the "handler" and "icon" of the options given.
    std::function<Read<Handler>(const arguments::Source& options)> handler;
    std::function<Read<image::Image>(const arguments::Source& options)> icon;
    std::function<std::string()> fresh_id;
    std::string app_name;
};

// `options` reads from an object; one that holds nothing gives a node of defaults.
Read<std::shared_ptr<MenuNode>> make_node(ItemKind kind, const arguments::Source& options,
                                          const Builders& builders);
// The entries under the key "items".
Read<Nodes> make_items(const arguments::Source& from, const Builders& builders);

// Refuses a menu as an item, and a submenu that would come to hold itself.
Read<void> check_child(const MenuNode& container, const MenuNode& child);

} // namespace velum::menu

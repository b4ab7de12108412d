#pragma once
// A menu, a submenu or a menu item as pages build them. A node may be shown in several places at
// once (a window's menu bar, a pop-up); it keeps the GTK widgets that show it, so that a change
// reaches all of them. Main thread only.
#include "components/image/image.hpp"
#include "components/menu/accelerator.hpp"
#include "components/menu/predefined.hpp"
#include "components/resources/resource_table.hpp"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::menu {

enum class ItemKind { menu, submenu, normal, check, icon, predefined };

// The names pages use for the kinds: "Menu", "Submenu", "MenuItem", "Check", "Icon",
// "Predefined".
std::string_view kind_name(ItemKind kind) noexcept;
std::optional<ItemKind> kind_named(std::string_view name) noexcept;

// Tells the page that an item was activated, with the item's id.
using Handler = std::function<void(const std::string& id)>;

class MenuNode;

// Carries out a predefined item in the window with that label.
using PredefinedAction = std::function<void(const MenuNode& item, const std::string& window_label)>;

// Where a menu shell shows a container: the window it belongs to, whom to tell about items
// without a handler of their own, what predefined items do, and the accelerator group of a menu
// bar (none for pop-ups).
struct Place {
    std::string window_label;
    Handler fallback;
    PredefinedAction act;
    GtkAccelGroup* accel_group = nullptr;
};

struct ShellView {
    GtkMenuShell* shell;
    Place place;
};

class MenuNode final : public resources::Resource {
public:
    MenuNode(ItemKind item_kind, std::string item_id) : kind(item_kind), id(std::move(item_id)) {}

    std::string_view what() const noexcept override;
    bool is_container() const noexcept {
        return kind == ItemKind::menu || kind == ItemKind::submenu;
    }
    // Whether `other` is this node or lies anywhere below it.
    bool holds(const MenuNode& other) const noexcept;

    const ItemKind kind;
    const std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::optional<image::Image> icon;
    std::optional<Predefined> predefined;
    std::optional<AboutMetadata> about;
    std::vector<std::shared_ptr<MenuNode>> children;
    Handler handler;

    // The live widgets that show this node as an item, and the shells that show its children.
    std::vector<GtkWidget*> widgets;
    std::vector<ShellView> shells;
    // Set while widgets are brought in line with the node, so that GTK's echo is ignored.
    bool syncing = false;
};

} // namespace velum::menu

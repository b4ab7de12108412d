/*
 * Maps item kinds to and from the names that pages use, describes a node's kind for failure
 * messages, and tests whether one node lies inside another's tree. Both name lookups scan the same
 * six-entry table, so an entry added there works in both directions.
 */
#include "components/menu/menu_node.hpp"

#include <array>
#include <utility>

namespace velum::menu {
namespace {

constexpr std::array<std::pair<ItemKind, std::string_view>, 6> KIND_NAMES{{
    {ItemKind::menu, "Menu"},
    {ItemKind::submenu, "Submenu"},
    {ItemKind::normal, "MenuItem"},
    {ItemKind::check, "Check"},
    {ItemKind::icon, "Icon"},
    {ItemKind::predefined, "Predefined"},
}};

} // namespace

std::string_view kind_name(ItemKind kind) noexcept {
    for (const auto& [k, name] : KIND_NAMES) {
        if (k == kind) {
            return name;
        }
    }
    return {};
}

// An exact, case-sensitive match: "MenuItem" gives ItemKind::normal, while "menuitem" gives
// nullopt.
std::optional<ItemKind> kind_named(std::string_view name) noexcept {
    for (const auto& [kind, n] : KIND_NAMES) {
        if (n == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view MenuNode::what() const noexcept {
    switch (kind) {
    case ItemKind::menu:
        return "a menu";
    case ItemKind::submenu:
        return "a submenu";
    case ItemKind::normal:
        return "a menu item";
    case ItemKind::check:
        return "a check menu item";
    case ItemKind::icon:
        return "an icon menu item";
    case ItemKind::predefined:
        return "a predefined menu item";
    }
    return "a menu item";
}

// Depth-first over the children. A node counts as holding itself, which lets check_child refuse a
// container as its own child.
bool MenuNode::holds(const MenuNode& other) const noexcept {
    if (this == &other) {
        return true;
    }
    for (const auto& child : children) {
        if (child->holds(other)) {
            return true;
        }
    }
    return false;
}

} // namespace velum::menu

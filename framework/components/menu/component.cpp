/*
 * Serves the page's "menu" commands from a table over a Menus state. Each state is built per
 * application from shared resource tables and a weak window registry. Every command finds its node
 * through Menus::node_of, limited to the item kinds it accepts, and reads its arguments. Only then
 * does it change the MenuNode tree. Structural changes call refresh_children on the container, and
 * property changes go through update, which calls refresh_item. Nodes are answered to the page
 * through rid_and_id or entry_of, and windows are reached through target_window.
 */
#include "components/menu/component.hpp"

#include "components/command_table.hpp"
#include "components/menu/menus.hpp"
#include "components/menu/placement.hpp"
#include "components/menu/view.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace velum::menu {
namespace {

constexpr std::string_view NAME = "menu";

using Json = nlohmann::json;
using arguments::Source;

// Kinds each group of commands accepts. Predefined items have text but no enabled state. Only
// normal, check and icon items take an accelerator, and only menus and submenus hold children.
constexpr std::initializer_list<ItemKind> CONTAINERS{ItemKind::menu, ItemKind::submenu};
constexpr std::initializer_list<ItemKind> WITH_TEXT{
    ItemKind::submenu, ItemKind::normal, ItemKind::check, ItemKind::icon, ItemKind::predefined};
constexpr std::initializer_list<ItemKind> WITH_STATE{ItemKind::submenu, ItemKind::normal,
                                                     ItemKind::check, ItemKind::icon};
constexpr std::initializer_list<ItemKind> WITH_ACCELERATOR{ItemKind::normal, ItemKind::check,
                                                           ItemKind::icon};

Read<std::size_t> read_position(const Invoke& request) {
    // The bound is UINT32_MAX, so any accepted position fits in size_t.
    const auto position = arguments::unsigned_integer(request, "position", UINT32_MAX);
    if (!position) {
        return std::unexpected(position.error());
    }
    return std::size_t{*position};
}

Read<std::optional<GdkPoint>> read_at(const Invoke& request) {
    const auto at = arguments::optional_value(request, "at");
    // An absent or null "at" gives an empty optional, which passes no point to pop_up.
    if (!at || *at == nullptr) {
        return at ? Read<std::optional<GdkPoint>>() : std::unexpected(at.error());
    }
    if (!(*at)->is_object()) {
        return std::unexpected(
            arguments::wrong_type(request, "at", **at, "{x, y} in logical pixels"));
    }
    const Source body(request);
    const Source point = body.in(**at);
    const auto x = arguments::number(point, "x");
    const auto y = arguments::number(point, "y");
    if (!x || !y) {
        // When both coordinates fail, the error for x is the one reported.
        return std::unexpected(x ? y.error() : x.error());
    }
    // Coordinates are truncated toward zero; for example, x = 10.7 becomes 10.
    return std::optional<GdkPoint>(GdkPoint{static_cast<int>(*x), static_cast<int>(*y)});
}

InvokeResponse make_new(const Invoke& request, Menus& menus) {
    const auto kind_text = arguments::string(request, "kind");
    if (!kind_text) {
        return std::unexpected(kind_text.error());
    }
    // The kind is checked before the options, so an unknown kind is refused first.
    const auto kind = kind_named(*kind_text);
    if (!kind) {
        return std::unexpected("unknown menu item kind " + *kind_text);
    }
    const auto given = arguments::optional_value(request, "options");
    if (!given) {
        return std::unexpected(given.error());
    }
    if (*given != nullptr && !(*given)->is_object()) {
        return std::unexpected(
            arguments::wrong_type(request, "options", **given, "a map of menu item options"));
    }
    // Absent or null options are built as an empty map.
    const Json none = Json::object();
    const Source body(request);
    auto node =
        make_node(*kind, body.in(*given != nullptr ? **given : none), menus.builders_for(request));
    if (!node) {
        return std::unexpected(std::move(node.error()));
    }
    const auto channel = arguments::optional_value(request, "handler");
    if (!channel) {
        return std::unexpected(channel.error());
    }
    // Only the presence of a non-null handler is checked here; Menus::handler_of builds the
    // handler itself.
    if (*channel != nullptr) {
        auto handler = menus.handler_of(request);
        if (!handler) {
            return std::unexpected(std::move(handler.error()));
        }
        (*node)->handler = std::move(*handler);
    }
    return menus.rid_and_id(request, *node);
}

InvokeResponse add_items(const Invoke& request, Menus& menus, std::optional<std::size_t> position) {
    const auto container = menus.node_of(request, CONTAINERS, "a menu or submenu");
    if (!container) {
        return std::unexpected(container.error());
    }
    auto& children = (*container)->children;
    // With no position, items go at the end. A position equal to the child count is allowed.
    // Example: with 3 children, 3 appends and 4 is refused.
    const std::size_t at = position.value_or(children.size());
    if (at > children.size()) {
        return std::unexpected("position " + std::to_string(at) + " is past the end of " +
                               std::string((*container)->what()) + " of " +
                               std::to_string(children.size()) + " items");
    }
    // All items are built and checked before any is inserted, so a refused child leaves the
    // container unchanged.
    auto made = make_items(request, menus.builders_for(request));
    if (!made) {
        return std::unexpected(std::move(made.error()));
    }
    for (const auto& child : *made) {
        if (auto fits = check_child(**container, *child); !fits) {
            return std::unexpected(std::move(fits.error()));
        }
    }
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), made->begin(), made->end());
    refresh_children(**container);
    return nullptr;
}

InvokeResponse append(const Invoke& request, Menus& menus) {
    return add_items(request, menus, std::nullopt);
}

InvokeResponse prepend(const Invoke& request, Menus& menus) {
    return add_items(request, menus, 0);
}

InvokeResponse insert(const Invoke& request, Menus& menus) {
    const auto position = read_position(request);
    if (!position) {
        return std::unexpected(position.error());
    }
    return add_items(request, menus, *position);
}

InvokeResponse remove(const Invoke& request, Menus& menus) {
    const auto container = menus.node_of(request, CONTAINERS, "a menu or submenu");
    if (!container) {
        return std::unexpected(container.error());
    }
    const auto item = menus.node_of(request,
                                    {ItemKind::submenu, ItemKind::normal, ItemKind::check,
                                     ItemKind::icon, ItemKind::predefined},
                                    "a menu item", "item");
    if (!item) {
        return std::unexpected(item.error());
    }
    auto& children = (*container)->children;
    // Compares shared pointers, so only this very node matches, and only its first occurrence is
    // removed.
    const auto found = std::ranges::find(children, *item);
    if (found == children.end()) {
        return std::unexpected("menu item " + (*item)->id + " is not in " +
                               std::string((*container)->what()) + " " + (*container)->id);
    }
    children.erase(found);
    refresh_children(**container);
    return nullptr;
}

InvokeResponse remove_at(const Invoke& request, Menus& menus) {
    const auto container = menus.node_of(request, CONTAINERS, "a menu or submenu");
    const auto position = read_position(request);
    if (!container || !position) {
        // When both fail, the container's error is the one reported.
        return std::unexpected(container ? position.error() : container.error());
    }
    auto& children = (*container)->children;
    // Unlike insert, a position past the end is not an error; it answers null and changes nothing.
    if (*position >= children.size()) {
        return nullptr;
    }
    // This copy keeps the node alive after the erase, for entry_of below.
    const auto removed = children[*position];
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(*position));
    refresh_children(**container);
    return menus.entry_of(request, removed);
}

InvokeResponse items(const Invoke& request, Menus& menus) {
    const auto container = menus.node_of(request, CONTAINERS, "a menu or submenu");
    if (!container) {
        return std::unexpected(container.error());
    }
    Json entries = Json::array();
    for (const auto& child : (*container)->children) {
        entries.push_back(menus.entry_of(request, child));
    }
    return entries;
}

InvokeResponse get(const Invoke& request, Menus& menus) {
    const auto container = menus.node_of(request, CONTAINERS, "a menu or submenu");
    const auto id = arguments::string(request, "id");
    if (!container || !id) {
        return std::unexpected(container ? id.error() : container.error());
    }
    // Only direct children are searched; the first one with that id wins, and no match answers
    // null.
    for (const auto& child : (*container)->children) {
        if (child->id == *id) {
            return menus.entry_of(request, child);
        }
    }
    return nullptr;
}

InvokeResponse popup(const Invoke& request, Menus& menus) {
    const auto menu = menus.node_of(request, CONTAINERS, "a menu or submenu");
    const auto at = read_at(request);
    if (!menu || !at) {
        return std::unexpected(menu ? at.error() : menu.error());
    }
    const auto target = menus.target_window(request);
    if (!target) {
        return std::unexpected(target.error());
    }
    pop_up(target->window->gtk_window(), *menu, menus.place_for(target->label, **menu), *at);
    return nullptr;
}

InvokeResponse create_default(const Invoke& request, Menus& menus) {
    // The default menu goes through make_node as if a page had sent these options. About is given
    // as an object holding null rather than as a plain name.
    const Json predefined = [] {
        const auto item = [](const char* name) { return Json{{"item", name}}; };
        return Json::array({
            Json{{"text", "File"}, {"items", {item("CloseWindow"), item("Quit")}}},
            Json{{"text", "Edit"},
                 {"items",
                  {item("Undo"), item("Redo"), item("Separator"), item("Cut"), item("Copy"),
                   item("Paste"), item("SelectAll")}}},
            Json{{"text", "View"}, {"items", {item("Fullscreen")}}},
            Json{{"text", "Window"}, {"items", {item("Minimize"), item("Maximize")}}},
            Json{{"text", "Help"}, {"items", {Json{{"item", {{"About", nullptr}}}}}}},
        });
    }();
    const Json options{{"items", predefined}};
    const Source body(request);
    auto menu = make_node(ItemKind::menu, body.in(options), menus.builders_for(request));
    if (!menu) {
        return std::unexpected(std::move(menu.error()));
    }
    return menus.rid_and_id(request, *menu);
}

// Answers the replaced menu, or null when there was none.
Json previous(const Invoke& request, Menus& menus, const std::shared_ptr<MenuNode>& menu) {
    return menu ? menus.rid_and_id(request, menu) : Json(nullptr);
}

InvokeResponse set_as_app_menu(const Invoke& request, Menus& menus) {
    const auto menu = menus.node_of(request, {ItemKind::menu}, "a menu");
    if (!menu) {
        return std::unexpected(menu.error());
    }
    return previous(request, menus, menus.set_app_menu(*menu));
}

InvokeResponse set_as_window_menu(const Invoke& request, Menus& menus) {
    const auto menu = menus.node_of(request, {ItemKind::menu}, "a menu");
    if (!menu) {
        return std::unexpected(menu.error());
    }
    const auto target = menus.target_window(request);
    if (!target) {
        return std::unexpected(target.error());
    }
    GtkWindow* gtk_window = target->window->gtk_window();
    // Read before set_menu_bar, so it names the bar being replaced.
    const auto before = menu_bar_of(gtk_window);
    set_menu_bar(gtk_window, target->window->web_view(), *menu, BarSource::window,
                 menus.place_for(target->label, **menu));
    return previous(request, menus, before ? before->menu : nullptr);
}

template <class Read, class Change>
InvokeResponse update(const Invoke& request, const Menus& menus,
                      std::initializer_list<ItemKind> kinds, std::string_view wanted, Read read,
                      Change change) {
    const auto node = menus.node_of(request, kinds, wanted);
    if (!node) {
        return std::unexpected(node.error());
    }
    // The value is read only after the node is found, and change runs only after both succeed, so
    // a bad value leaves the node unchanged.
    auto value = read(request);
    if (!value) {
        return std::unexpected(std::move(value.error()));
    }
    change(**node, std::move(*value));
    refresh_item(**node);
    return nullptr;
}

template <class Answer>
InvokeResponse query(const Invoke& request, const Menus& menus,
                     std::initializer_list<ItemKind> kinds, std::string_view wanted,
                     Answer answer) {
    const auto node = menus.node_of(request, kinds, wanted);
    if (!node) {
        return std::unexpected(node.error());
    }
    return answer(**node);
}

InvokeResponse text(const Invoke& request, Menus& menus) {
    return query(request, menus, WITH_TEXT, "a menu item",
                 [](const MenuNode& node) { return Json(node.text); });
}

InvokeResponse set_text(const Invoke& request, Menus& menus) {
    return update(
        request, menus, WITH_TEXT, "a menu item",
        [](const Invoke& r) { return arguments::string(r, "text"); },
        [](MenuNode& node, std::string value) { node.text = std::move(value); });
}

InvokeResponse is_enabled(const Invoke& request, Menus& menus) {
    return query(request, menus, WITH_STATE, "a menu item",
                 [](const MenuNode& node) { return Json(node.enabled); });
}

InvokeResponse set_enabled(const Invoke& request, Menus& menus) {
    return update(
        request, menus, WITH_STATE, "a menu item",
        [](const Invoke& r) { return arguments::boolean(r, "enabled"); },
        [](MenuNode& node, bool value) { node.enabled = value; });
}

InvokeResponse set_accelerator(const Invoke& request, Menus& menus) {
    return update(
        request, menus, WITH_ACCELERATOR, "a menu item",
        [](const Invoke& r) -> Read<std::optional<Accelerator>> {
            const auto text = arguments::optional_string(r, "accelerator");
            // When no accelerator text is given, the accelerator is cleared; text that fails to
            // parse is refused and leaves the node as it was.
            if (!text || !*text) {
                return text ? Read<std::optional<Accelerator>>() : std::unexpected(text.error());
            }
            auto parsed = parse_accelerator(**text);
            if (!parsed) {
                return std::unexpected(std::move(parsed.error()));
            }
            return std::optional<Accelerator>(*parsed);
        },
        [](MenuNode& node, std::optional<Accelerator> value) { node.accelerator = value; });
}

InvokeResponse is_checked(const Invoke& request, Menus& menus) {
    return query(request, menus, {ItemKind::check}, "a check menu item",
                 [](const MenuNode& node) { return Json(node.checked); });
}

InvokeResponse set_checked(const Invoke& request, Menus& menus) {
    return update(
        request, menus, {ItemKind::check}, "a check menu item",
        [](const Invoke& r) { return arguments::boolean(r, "checked"); },
        [](MenuNode& node, bool value) { node.checked = value; });
}

InvokeResponse set_icon(const Invoke& request, Menus& menus) {
    return update(
        request, menus, {ItemKind::icon}, "an icon menu item",
        [&menus](const Invoke& r) -> Read<std::optional<image::Image>> {
            const auto icon = arguments::optional_value(r, "icon");
            // An absent or null icon clears the icon; otherwise Menus::icon_of reads the image
            // from the request.
            if (!icon || *icon == nullptr) {
                return icon ? Read<std::optional<image::Image>>() : std::unexpected(icon.error());
            }
            auto image = menus.icon_of(r);
            if (!image) {
                return std::unexpected(std::move(image.error()));
            }
            return std::optional<image::Image>(std::move(*image));
        },
        [](MenuNode& node, std::optional<image::Image> value) { node.icon = std::move(value); });
}

// These place menus in another desktop's application menu; here there is nothing to do.
InvokeResponse nothing_for_submenu(const Invoke& request, Menus& menus) {
    const auto node = menus.node_of(request, {ItemKind::submenu}, "a submenu");
    if (!node) {
        return std::unexpected(node.error());
    }
    return nullptr;
}

constexpr std::array<CommandEntry<Menus>, 22> COMMANDS{{
    {"new", make_new},
    {"append", append},
    {"prepend", prepend},
    {"insert", insert},
    {"remove", remove},
    {"remove_at", remove_at},
    {"items", items},
    {"get", get},
    {"popup", popup},
    {"create_default", create_default},
    {"set_as_app_menu", set_as_app_menu},
    {"set_as_window_menu", set_as_window_menu},
    {"text", text},
    {"set_text", set_text},
    {"is_enabled", is_enabled},
    {"set_enabled", set_enabled},
    {"set_accelerator", set_accelerator},
    {"is_checked", is_checked},
    {"set_checked", set_checked},
    {"set_icon", set_icon},
    {"set_as_windows_menu_for_nsapp", nothing_for_submenu},
    {"set_as_help_menu_for_nsapp", nothing_for_submenu},
}};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables,
                                     std::weak_ptr<detail::WindowRegistry> windows) {
    // Every Menus is built from the same tables and window registry, together with this
    // application's handle and config.
    return table_component<Menus>(
        NAME, COMMANDS,
        [tables = std::move(tables), windows = std::move(windows)](
            AppHandle& app, const Config& config) { return Menus(tables, windows, app, config); });
}

} // namespace velum::menu

/*
 * Reads menu nodes, handlers and icons from requests, gives rids back to the requesting web view,
 * and places menus in windows. Each Place built by place_in carries the window label, the menu's
 * handler as the fallback for items without one, and a predefined action that looks the window up
 * through weak references each time it runs. The application menu lives in a shared AppMenu. A
 * registry listener reads it weakly, so each window made later gets whatever menu is current at
 * that moment. set_app_menu covers the windows that already exist.
 */
#include "components/menu/menus.hpp"

#include "app/core.hpp"
#include "app/page_delivery.hpp"
#include "components/image/decode.hpp"
#include "components/menu/placement.hpp"
#include "components/menu/predefined_action.hpp"
#include "components/resources/commands.hpp"

#include <algorithm>

namespace velum::menu {
namespace {

using arguments::Source;

// The action copies reach and facts, so it does not depend on the Menus object that built it. The
// accelerator group is left null.
Place place_in(const Menus::Reach& reach, AppFacts facts, const std::string& window_label,
               const MenuNode& menu) {
    return Place{
        window_label,
        menu.handler,
        [reach, facts = std::move(facts)](const MenuNode& item, const std::string& label) {
            const auto windows = reach.windows.lock();
            const auto core = reach.core.lock();
            // The window is found by label at activation time, not when the menu is placed. Once
            // the window, the registry or the core is gone, a predefined item does nothing.
            auto* window = windows && core ? windows->find(label) : nullptr;
            if (window != nullptr && item.predefined) {
                carry_out(*item.predefined, item.about ? &*item.about : nullptr, facts,
                          window->gtk_window(), window->web_view(), core->loop.get());
            }
        },
        nullptr,
    };
}

} // namespace

Menus::Menus(std::shared_ptr<resources::WebviewTables> tables,
             std::weak_ptr<detail::WindowRegistry> windows, AppHandle& app, const Config& config)
    : tables_(std::move(tables)), reach_{std::move(windows), app.core()},
      facts_name_(config.product_name.value_or("")), facts_version_(config.version.value_or("")) {
    // If the registry is already gone, no listener is registered, and windows made later will not
    // get the application menu.
    const auto registry = reach_.windows.lock();
    if (!registry) {
        return;
    }
    // The listener holds app_menu_ weakly and reads its menu when the window is made. A
    // set_app_menu call made after construction still reaches new windows, and the listener itself
    // does not keep that state alive.
    registry->listen([app_menu = std::weak_ptr(app_menu_), reach = reach_,
                      facts = AppFacts{facts_name_, facts_version_}](
                         const std::string& label, detail::WebviewWindow& window) {
        const auto shown = app_menu.lock();
        if (shown && shown->menu) {
            set_menu_bar(window.gtk_window(), window.web_view(), shown->menu, BarSource::app,
                         place_in(reach, facts, label, *shown->menu));
        }
    });
}

Read<std::shared_ptr<MenuNode>> Menus::node_of(const Invoke& request,
                                               std::initializer_list<ItemKind> kinds,
                                               std::string_view wanted,
                                               std::string_view key) const {
    const auto rid = resources::read_rid(request, key);
    if (!rid) {
        return std::unexpected(rid.error());
    }
    auto node = tables_->table().get_as<MenuNode>(request.webview_label, *rid, wanted);
    // A rid that exists but names a node of another kind fails with a message built from the rid,
    // the node and `wanted`. A get_as failure is passed on unchanged.
    if (node && std::ranges::find(kinds, (*node)->kind) == kinds.end()) {
        return std::unexpected(resources::ResourceTable::other_kind_text(*rid, **node, wanted));
    }
    return node;
}

nlohmann::json Menus::entry_of(const Invoke& request, const std::shared_ptr<MenuNode>& node) {
    const resources::ResourceId rid = tables_->find_or_add(request.webview_label, node);
    // A three-element array of rid, node id and kind name, for example [3, "menu-item-1",
    // "MenuItem"].
    return nlohmann::json::array({rid, node->id, kind_name(node->kind)});
}

nlohmann::json Menus::rid_and_id(const Invoke& request, const std::shared_ptr<MenuNode>& node) {
    const resources::ResourceId rid = tables_->find_or_add(request.webview_label, node);
    return nlohmann::json::array({rid, node->id});
}

Read<Handler> Menus::handler_of(const Source& from) const {
    const auto id = arguments::callback(from, "handler");
    if (!id) {
        return std::unexpected(id.error());
    }
    // The channel is bound to the requesting web view and to the callback id under "handler". The
    // returned Handler copies it and sends the activated item's id through it.
    const PageChannel page(handle(), from.request().webview_label, *id);
    return Handler([page](const std::string& item) { page.send(item); });
}

Read<image::Image> Menus::icon_of(const Source& from) const {
    const auto icon = arguments::value(from, "icon");
    if (!icon) {
        return std::unexpected(icon.error());
    }
    // A number is taken as the rid of an image resource in the caller's table, a string as a file
    // path to decode, and anything else as the bytes of an image file.
    if ((*icon)->is_number()) {
        const auto rid = resources::read_rid(from, "icon");
        if (!rid) {
            return std::unexpected(rid.error());
        }
        auto found = tables_->table().get_as<image::ImageResource>(from.request().webview_label,
                                                                   *rid, "an image");
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        return (*found)->image();
    }
    if ((*icon)->is_string()) {
        return image::decode_file((*icon)->get<std::string>());
    }
    auto bytes = arguments::bytes(from, "icon");
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    return image::decode(*bytes);
}

Builders Menus::builders_for(const Invoke& request) {
    return Builders{
        [this, &request](resources::ResourceId rid) {
            return tables_->table().get_as<MenuNode>(request.webview_label, rid, "a menu item");
        },
        [this](const Source& options) { return handler_of(options); },
        [this](const Source& options) { return icon_of(options); },
        [this] { return "menu-item-" + std::to_string(++last_id_); },
        facts_name_,
    };
}

Read<TargetWindow> Menus::target_window(const Invoke& request) const {
    auto named = arguments::optional_string(request, "window");
    if (!named) {
        return std::unexpected(std::move(named.error()));
    }
    // When "window" is absent, the requesting window's label is used.
    std::string label = std::move(*named).value_or(request.window_label);
    const auto windows = reach_.windows.lock();
    auto* window = windows ? windows->find(label) : nullptr;
    if (window == nullptr) {
        return std::unexpected("window " + label + " not found");
    }
    return TargetWindow{std::move(label), window};
}

Place Menus::place_for(const std::string& window_label, const MenuNode& menu) const {
    return place_in(reach_, AppFacts{facts_name_, facts_version_}, window_label, menu);
}

std::shared_ptr<MenuNode> Menus::set_app_menu(const std::shared_ptr<MenuNode>& menu) {
    // The previous application menu is handed back to the caller, possibly null.
    auto before = std::exchange(app_menu_->menu, menu);
    const auto windows = reach_.windows.lock();
    for (const std::string& label : windows ? windows->labels() : std::vector<std::string>{}) {
        auto* window = windows->find(label);
        const auto bar = window ? menu_bar_of(window->gtk_window()) : std::nullopt;
        // Windows whose bar came from the window itself keep it. Windows with no bar, or with the
        // application bar, get the new menu.
        if (window == nullptr || (bar && bar->source == BarSource::window)) {
            continue;
        }
        set_menu_bar(window->gtk_window(), window->web_view(), menu, BarSource::app,
                     place_for(label, *menu));
    }
    return before;
}

} // namespace velum::menu

#pragma once
// What the menu component's commands work on: the menu nodes that pages hold in their web views'
// resource tables, read from and answered to the requests, and the places where the nodes are
// shown. Main thread only.
#include "app/arguments.hpp"
#include "app/handle.hpp"
#include "app/invoke.hpp"
#include "components/menu/menu_node.hpp"
#include "components/menu/payload.hpp"
#include "components/resources/webview_tables.hpp"
#include "window/window_registry.hpp"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velum::menu {

struct TargetWindow {
    std::string label;
    detail::WebviewWindow* window;
};

class Menus {
public:
    Menus() = default;
    // Windows made after a menu became the application menu show it too.
    Menus(std::shared_ptr<resources::WebviewTables> tables,
          std::weak_ptr<detail::WindowRegistry> windows, AppHandle& app, const Config& config);

    // What the menus reach of the application, weakly, as the application owns its components:
    // the windows they are placed in and the loop that the quit item ends.
    struct Reach {
        std::weak_ptr<detail::WindowRegistry> windows;
        std::weak_ptr<detail::Core> core;
    };

    // The node whose rid is under `key`, of one of `kinds`; `wanted` names them in the failure.
    Read<std::shared_ptr<MenuNode>> node_of(const Invoke& request,
                                            std::initializer_list<ItemKind> kinds,
                                            std::string_view wanted,
                                            std::string_view key = "rid") const;

    // [rid, id, kind] and [rid, id] of a node, which the requesting web view holds from now on.
    nlohmann::json entry_of(const Invoke& request, const std::shared_ptr<MenuNode>& node);
    nlohmann::json rid_and_id(const Invoke& request, const std::shared_ptr<MenuNode>& node);

    Read<Handler> handler_of(const arguments::Source& from) const;
    // An image by its rid, a file path, or the bytes of an image file.
    Read<image::Image> icon_of(const arguments::Source& from) const;
    Builders builders_for(const Invoke& request);

    // The window that the arguments name, else the requesting one.
    Read<TargetWindow> target_window(const Invoke& request) const;
    // Where the items of `menu` act when it is shown in the window labelled `window_label`.
    Place place_for(const std::string& window_label, const MenuNode& menu) const;

    // Shows `menu` in every window of the application that has no menu of its own, and in the
    // windows made later; gives back the application menu it replaces.
    std::shared_ptr<MenuNode> set_app_menu(const std::shared_ptr<MenuNode>& menu);

private:
    // The application menu, shared with the listener that gives it to the windows made later.
    struct AppMenu {
        std::shared_ptr<MenuNode> menu;
    };

    AppHandle handle() const { return AppHandle(reach_.core.lock()); }

    std::shared_ptr<resources::WebviewTables> tables_;
    Reach reach_;
    std::string facts_name_;
    std::string facts_version_;
    std::shared_ptr<AppMenu> app_menu_ = std::make_shared<AppMenu>();
    std::uint64_t last_id_ = 0;
};

} // namespace velum::menu

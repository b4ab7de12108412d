#include "components/menu/component.hpp"

#include "app/page_delivery.hpp"
#include "app/state.hpp"
#include "components/image/decode.hpp"
#include "components/menu/payload.hpp"
#include "components/menu/placement.hpp"
#include "components/menu/predefined_action.hpp"
#include "components/menu/view.hpp"
#include "components/resources/commands.hpp"

#include <algorithm>
#include <initializer_list>

namespace velum::menu {
namespace {

using resources::ResourceId;
using Json = nlohmann::json;
using arguments::Source;

constexpr std::initializer_list<ItemKind> CONTAINERS{ItemKind::menu, ItemKind::submenu};
constexpr std::initializer_list<ItemKind> WITH_TEXT{
    ItemKind::submenu, ItemKind::normal, ItemKind::check, ItemKind::icon, ItemKind::predefined};
constexpr std::initializer_list<ItemKind> WITH_STATE{ItemKind::submenu, ItemKind::normal,
                                                     ItemKind::check, ItemKind::icon};
constexpr std::initializer_list<ItemKind> WITH_ACCELERATOR{ItemKind::normal, ItemKind::check,
                                                           ItemKind::icon};

Read<std::size_t> read_position(const Invoke& request) {
    const auto position = arguments::unsigned_integer(request, "position", UINT32_MAX);
    if (!position) {
        return std::unexpected(position.error());
    }
    return std::size_t{*position};
}

Read<std::optional<GdkPoint>> read_at(const Invoke& request) {
    const auto at = arguments::optional_value(request, "at");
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
        return std::unexpected(x ? y.error() : x.error());
    }
    return std::optional<GdkPoint>(GdkPoint{static_cast<int>(*x), static_cast<int>(*y)});
}

// Where the items of `menu` act when it is shown in the window labelled `window_label`.
Place place_in(const std::weak_ptr<detail::AppState>& app, AppFacts facts,
               const std::string& window_label, const MenuNode& menu) {
    return Place{
        window_label,
        menu.handler,
        [app, facts = std::move(facts)](const MenuNode& item, const std::string& label) {
            const auto alive = app.lock();
            auto* window = alive ? alive->windows.find(label) : nullptr;
            if (window != nullptr && item.predefined) {
                carry_out(*item.predefined, item.about ? &*item.about : nullptr, facts,
                          window->gtk_window(), window->web_view(), alive->loop.get());
            }
        },
        nullptr,
    };
}

// The application menu, shared with the listener that gives it to the windows made later.
struct AppMenu {
    std::shared_ptr<MenuNode> menu;
};

class MenuComponent final : public Component {
public:
    explicit MenuComponent(std::shared_ptr<resources::WebviewTables> tables)
        : tables_(std::move(tables)) {}

    std::string_view name() const noexcept override { return "menu"; }

    std::expected<void, std::string> initialize(AppHandle& app, const Config& config) override {
        app_ = app.state();
        facts_name_ = config.product_name.value_or("");
        facts_version_ = config.version.value_or("");
        add_commands();
        give_app_menu_to_new_windows();
        return {};
    }

    bool handle_command(Invoke& request) override {
        return resources::run_command(commands_, request);
    }

private:
    using Method = InvokeResponse (MenuComponent::*)(const Invoke&);

    void add_commands() {
        const std::pair<const char*, Method> methods[] = {
            {"new", &MenuComponent::make_new},
            {"append", &MenuComponent::append},
            {"prepend", &MenuComponent::prepend},
            {"insert", &MenuComponent::insert},
            {"remove", &MenuComponent::remove},
            {"remove_at", &MenuComponent::remove_at},
            {"items", &MenuComponent::items},
            {"get", &MenuComponent::get},
            {"popup", &MenuComponent::popup},
            {"create_default", &MenuComponent::create_default},
            {"set_as_app_menu", &MenuComponent::set_as_app_menu},
            {"set_as_window_menu", &MenuComponent::set_as_window_menu},
            {"text", &MenuComponent::text},
            {"set_text", &MenuComponent::set_text},
            {"is_enabled", &MenuComponent::is_enabled},
            {"set_enabled", &MenuComponent::set_enabled},
            {"set_accelerator", &MenuComponent::set_accelerator},
            {"is_checked", &MenuComponent::is_checked},
            {"set_checked", &MenuComponent::set_checked},
            {"set_icon", &MenuComponent::set_icon},
            {"set_as_windows_menu_for_nsapp", &MenuComponent::nothing_for_submenu},
            {"set_as_help_menu_for_nsapp", &MenuComponent::nothing_for_submenu},
        };
        for (const auto& [name, method] : methods) {
            commands_.emplace(
                name, [this, method](const Invoke& request) { return (this->*method)(request); });
        }
    }

    AppHandle handle() const { return AppHandle(app_.lock()); }

    // Nodes -------------------------------------------------------------------------------------

    Read<std::shared_ptr<MenuNode>> node_of(const Invoke& request,
                                            std::initializer_list<ItemKind> kinds,
                                            std::string_view wanted,
                                            std::string_view name = "rid") const {
        const auto rid = resources::read_rid(request, name);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        auto node = tables_->table().get_as<MenuNode>(request.webview_label, *rid, wanted);
        if (node && std::ranges::find(kinds, (*node)->kind) == kinds.end()) {
            return std::unexpected(resources::ResourceTable::other_kind_text(*rid, **node, wanted));
        }
        return node;
    }

    Json entry_of(const Invoke& request, const std::shared_ptr<MenuNode>& node) {
        const ResourceId rid = tables_->find_or_add(handle(), request.webview_label, node);
        return Json::array({rid, node->id, kind_name(node->kind)});
    }

    Json rid_and_id(const Invoke& request, const std::shared_ptr<MenuNode>& node) {
        const ResourceId rid = tables_->find_or_add(handle(), request.webview_label, node);
        return Json::array({rid, node->id});
    }

    Read<Handler> handler_of(const Source& from) const {
        const auto id = arguments::callback(from, "handler");
        if (!id) {
            return std::unexpected(id.error());
        }
        const PageChannel page(handle(), from.request().webview_label, *id);
        return Handler([page](const std::string& item) { page.send(item); });
    }

    // An image by its rid, a file path, or the bytes of an image file.
    Read<image::Image> icon_of(const Source& from) const {
        const auto icon = arguments::value(from, "icon");
        if (!icon) {
            return std::unexpected(icon.error());
        }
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

    Builders builders_for(const Invoke& request) {
        return Builders{
            [this, &request](ResourceId rid) {
                return tables_->table().get_as<MenuNode>(request.webview_label, rid, "a menu item");
            },
            [this](const Source& options) { return handler_of(options); },
            [this](const Source& options) { return icon_of(options); },
            [this] { return "menu-item-" + std::to_string(++last_id_); },
            facts_name_,
        };
    }

    Place place_for(const std::string& window_label, const MenuNode& menu) const {
        return place_in(app_, AppFacts{facts_name_, facts_version_}, window_label, menu);
    }

    // Windows made after a menu became the application menu show it too.
    void give_app_menu_to_new_windows() {
        const auto state = app_.lock();
        if (!state) {
            return;
        }
        state->windows.listen([app_menu = std::weak_ptr(app_menu_), app = app_,
                               facts = AppFacts{facts_name_, facts_version_}](
                                  const std::string& label, detail::WebviewWindow& window) {
            const auto shown = app_menu.lock();
            if (shown && shown->menu) {
                set_menu_bar(window.gtk_window(), window.web_view(), shown->menu, BarSource::app,
                             place_in(app, facts, label, *shown->menu));
            }
        });
    }

    struct TargetWindow {
        std::string label;
        detail::WebviewWindow* window;
    };

    // The window that the arguments name, else the requesting one.
    Read<TargetWindow> target_window(const Invoke& request) const {
        auto named = arguments::optional_string(request, "window");
        if (!named) {
            return std::unexpected(std::move(named.error()));
        }
        std::string label = std::move(*named).value_or(request.window_label);
        const auto state = app_.lock();
        auto* window = state ? state->windows.find(label) : nullptr;
        if (window == nullptr) {
            return std::unexpected("window " + label + " not found");
        }
        return TargetWindow{std::move(label), window};
    }

    // Commands ----------------------------------------------------------------------------------

    InvokeResponse make_new(const Invoke& request) {
        const auto kind_text = arguments::string(request, "kind");
        if (!kind_text) {
            return std::unexpected(kind_text.error());
        }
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
        const Json none = Json::object();
        const Source body(request);
        auto node =
            make_node(*kind, body.in(*given != nullptr ? **given : none), builders_for(request));
        if (!node) {
            return std::unexpected(std::move(node.error()));
        }
        const auto channel = arguments::optional_value(request, "handler");
        if (!channel) {
            return std::unexpected(channel.error());
        }
        if (*channel != nullptr) {
            auto handler = handler_of(request);
            if (!handler) {
                return std::unexpected(std::move(handler.error()));
            }
            (*node)->handler = std::move(*handler);
        }
        return rid_and_id(request, *node);
    }

    InvokeResponse add_items(const Invoke& request, std::optional<std::size_t> position) {
        const auto container = node_of(request, CONTAINERS, "a menu or submenu");
        if (!container) {
            return std::unexpected(container.error());
        }
        auto& children = (*container)->children;
        const std::size_t at = position.value_or(children.size());
        if (at > children.size()) {
            return std::unexpected("position " + std::to_string(at) + " is past the end of " +
                                   std::string((*container)->what()) + " of " +
                                   std::to_string(children.size()) + " items");
        }
        auto made = make_items(request, builders_for(request));
        if (!made) {
            return std::unexpected(std::move(made.error()));
        }
        for (const auto& child : *made) {
            if (auto fits = check_child(**container, *child); !fits) {
                return std::unexpected(std::move(fits.error()));
            }
        }
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), made->begin(),
                        made->end());
        refresh_children(**container);
        return nullptr;
    }

    InvokeResponse append(const Invoke& request) { return add_items(request, std::nullopt); }

    InvokeResponse prepend(const Invoke& request) { return add_items(request, 0); }

    InvokeResponse insert(const Invoke& request) {
        const auto position = read_position(request);
        if (!position) {
            return std::unexpected(position.error());
        }
        return add_items(request, *position);
    }

    InvokeResponse remove(const Invoke& request) {
        const auto container = node_of(request, CONTAINERS, "a menu or submenu");
        if (!container) {
            return std::unexpected(container.error());
        }
        const auto item = node_of(request,
                                  {ItemKind::submenu, ItemKind::normal, ItemKind::check,
                                   ItemKind::icon, ItemKind::predefined},
                                  "a menu item", "item");
        if (!item) {
            return std::unexpected(item.error());
        }
        auto& children = (*container)->children;
        const auto found = std::ranges::find(children, *item);
        if (found == children.end()) {
            return std::unexpected("menu item " + (*item)->id + " is not in " +
                                   std::string((*container)->what()) + " " + (*container)->id);
        }
        children.erase(found);
        refresh_children(**container);
        return nullptr;
    }

    InvokeResponse remove_at(const Invoke& request) {
        const auto container = node_of(request, CONTAINERS, "a menu or submenu");
        const auto position = read_position(request);
        if (!container || !position) {
            return std::unexpected(container ? position.error() : container.error());
        }
        auto& children = (*container)->children;
        if (*position >= children.size()) {
            return nullptr;
        }
        const auto removed = children[*position];
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(*position));
        refresh_children(**container);
        return entry_of(request, removed);
    }

    InvokeResponse items(const Invoke& request) {
        const auto container = node_of(request, CONTAINERS, "a menu or submenu");
        if (!container) {
            return std::unexpected(container.error());
        }
        Json entries = Json::array();
        for (const auto& child : (*container)->children) {
            entries.push_back(entry_of(request, child));
        }
        return entries;
    }

    InvokeResponse get(const Invoke& request) {
        const auto container = node_of(request, CONTAINERS, "a menu or submenu");
        const auto id = arguments::string(request, "id");
        if (!container || !id) {
            return std::unexpected(container ? id.error() : container.error());
        }
        for (const auto& child : (*container)->children) {
            if (child->id == *id) {
                return entry_of(request, child);
            }
        }
        return nullptr;
    }

    InvokeResponse popup(const Invoke& request) {
        const auto menu = node_of(request, CONTAINERS, "a menu or submenu");
        const auto at = read_at(request);
        if (!menu || !at) {
            return std::unexpected(menu ? at.error() : menu.error());
        }
        const auto target = target_window(request);
        if (!target) {
            return std::unexpected(target.error());
        }
        pop_up(target->window->gtk_window(), *menu, place_for(target->label, **menu), *at);
        return nullptr;
    }

    InvokeResponse create_default(const Invoke& request) {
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
        auto menu = make_node(ItemKind::menu, body.in(options), builders_for(request));
        if (!menu) {
            return std::unexpected(std::move(menu.error()));
        }
        return rid_and_id(request, *menu);
    }

    Json previous(const Invoke& request, const std::shared_ptr<MenuNode>& menu) {
        return menu ? rid_and_id(request, menu) : Json(nullptr);
    }

    InvokeResponse set_as_app_menu(const Invoke& request) {
        const auto menu = node_of(request, {ItemKind::menu}, "a menu");
        if (!menu) {
            return std::unexpected(menu.error());
        }
        const auto before = std::exchange(app_menu_->menu, *menu);
        // Every window of the application that has no menu of its own shows it.
        const auto state = app_.lock();
        for (const std::string& label :
             state ? state->windows.labels() : std::vector<std::string>{}) {
            auto* window = state->windows.find(label);
            const auto bar = window ? menu_bar_of(window->gtk_window()) : std::nullopt;
            if (window == nullptr || (bar && bar->source == BarSource::window)) {
                continue;
            }
            set_menu_bar(window->gtk_window(), window->web_view(), *menu, BarSource::app,
                         place_for(label, **menu));
        }
        return previous(request, before);
    }

    InvokeResponse set_as_window_menu(const Invoke& request) {
        const auto menu = node_of(request, {ItemKind::menu}, "a menu");
        if (!menu) {
            return std::unexpected(menu.error());
        }
        const auto target = target_window(request);
        if (!target) {
            return std::unexpected(target.error());
        }
        GtkWindow* gtk_window = target->window->gtk_window();
        const auto before = menu_bar_of(gtk_window);
        set_menu_bar(gtk_window, target->window->web_view(), *menu, BarSource::window,
                     place_for(target->label, **menu));
        return previous(request, before ? before->menu : nullptr);
    }

    template <class Read, class Change>
    InvokeResponse update(const Invoke& request, std::initializer_list<ItemKind> kinds,
                          std::string_view wanted, Read read, Change change) {
        const auto node = node_of(request, kinds, wanted);
        if (!node) {
            return std::unexpected(node.error());
        }
        auto value = read(request);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        change(**node, std::move(*value));
        refresh_item(**node);
        return nullptr;
    }

    template <class Answer>
    InvokeResponse query(const Invoke& request, std::initializer_list<ItemKind> kinds,
                         std::string_view wanted, Answer answer) const {
        const auto node = node_of(request, kinds, wanted);
        if (!node) {
            return std::unexpected(node.error());
        }
        return answer(**node);
    }

    InvokeResponse text(const Invoke& request) {
        return query(request, WITH_TEXT, "a menu item",
                     [](const MenuNode& node) { return Json(node.text); });
    }

    InvokeResponse set_text(const Invoke& request) {
        return update(
            request, WITH_TEXT, "a menu item",
            [](const Invoke& r) { return arguments::string(r, "text"); },
            [](MenuNode& node, std::string value) { node.text = std::move(value); });
    }

    InvokeResponse is_enabled(const Invoke& request) {
        return query(request, WITH_STATE, "a menu item",
                     [](const MenuNode& node) { return Json(node.enabled); });
    }

    InvokeResponse set_enabled(const Invoke& request) {
        return update(
            request, WITH_STATE, "a menu item",
            [](const Invoke& r) { return arguments::boolean(r, "enabled"); },
            [](MenuNode& node, bool value) { node.enabled = value; });
    }

    InvokeResponse set_accelerator(const Invoke& request) {
        return update(
            request, WITH_ACCELERATOR, "a menu item",
            [](const Invoke& r) -> Read<std::optional<Accelerator>> {
                const auto text = arguments::optional_string(r, "accelerator");
                if (!text || !*text) {
                    return text ? Read<std::optional<Accelerator>>()
                                : std::unexpected(text.error());
                }
                auto parsed = parse_accelerator(**text);
                if (!parsed) {
                    return std::unexpected(std::move(parsed.error()));
                }
                return std::optional<Accelerator>(*parsed);
            },
            [](MenuNode& node, std::optional<Accelerator> value) { node.accelerator = value; });
    }

    InvokeResponse is_checked(const Invoke& request) {
        return query(request, {ItemKind::check}, "a check menu item",
                     [](const MenuNode& node) { return Json(node.checked); });
    }

    InvokeResponse set_checked(const Invoke& request) {
        return update(
            request, {ItemKind::check}, "a check menu item",
            [](const Invoke& r) { return arguments::boolean(r, "checked"); },
            [](MenuNode& node, bool value) { node.checked = value; });
    }

    InvokeResponse set_icon(const Invoke& request) {
        return update(
            request, {ItemKind::icon}, "an icon menu item",
            [this](const Invoke& r) -> Read<std::optional<image::Image>> {
                const auto icon = arguments::optional_value(r, "icon");
                if (!icon || *icon == nullptr) {
                    return icon ? Read<std::optional<image::Image>>()
                                : std::unexpected(icon.error());
                }
                auto image = icon_of(r);
                if (!image) {
                    return std::unexpected(std::move(image.error()));
                }
                return std::optional<image::Image>(std::move(*image));
            },
            [](MenuNode& node, std::optional<image::Image> value) {
                node.icon = std::move(value);
            });
    }

    // These place menus in another desktop's application menu; here there is nothing to do.
    InvokeResponse nothing_for_submenu(const Invoke& request) {
        const auto node = node_of(request, {ItemKind::submenu}, "a submenu");
        if (!node) {
            return std::unexpected(node.error());
        }
        return nullptr;
    }

    std::shared_ptr<resources::WebviewTables> tables_;
    std::weak_ptr<detail::AppState> app_;
    std::string facts_name_;
    std::string facts_version_;
    std::shared_ptr<AppMenu> app_menu_ = std::make_shared<AppMenu>();
    std::uint64_t last_id_ = 0;
    resources::Commands commands_;
};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables) {
    return std::make_unique<MenuComponent>(std::move(tables));
}

} // namespace velum::menu

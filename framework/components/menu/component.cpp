#include "components/menu/component.hpp"

#include "app/page_delivery.hpp"
#include "app/state.hpp"
#include "components/image/decode.hpp"
#include "components/menu/payload.hpp"
#include "components/menu/placement.hpp"
#include "components/menu/predefined_action.hpp"
#include "components/menu/view.hpp"
#include "components/resources/arguments.hpp"
#include "components/resources/commands.hpp"

#include <algorithm>
#include <initializer_list>

namespace velum::menu {
namespace {

using resources::ResourceId;
using Json = nlohmann::json;

constexpr std::initializer_list<ItemKind> CONTAINERS{ItemKind::menu, ItemKind::submenu};
constexpr std::initializer_list<ItemKind> WITH_TEXT{
    ItemKind::submenu, ItemKind::normal, ItemKind::check, ItemKind::icon, ItemKind::predefined};
constexpr std::initializer_list<ItemKind> WITH_STATE{ItemKind::submenu, ItemKind::normal,
                                                     ItemKind::check, ItemKind::icon};
constexpr std::initializer_list<ItemKind> WITH_ACCELERATOR{ItemKind::normal, ItemKind::check,
                                                           ItemKind::icon};

Read<std::size_t> read_position(const Json& args) {
    const auto position = resources::read_u32(args, "position");
    if (!position) {
        return std::unexpected(position.error());
    }
    return std::size_t{*position};
}

Read<std::optional<GdkPoint>> read_at(const Json& args) {
    const auto* at = resources::member(args, "at");
    if (at == nullptr) {
        return std::optional<GdkPoint>();
    }
    const auto number = [at](std::string_view axis) -> Read<int> {
        const auto* value = at->is_object() ? resources::member(*at, axis) : nullptr;
        if (value == nullptr || !value->is_number()) {
            return std::unexpected(std::string("argument at must be {x, y} in logical pixels"));
        }
        return static_cast<int>(value->get<double>());
    };
    const auto x = number("x");
    const auto y = number("y");
    if (!x || !y) {
        return std::unexpected(x ? y.error() : x.error());
    }
    return std::optional<GdkPoint>(GdkPoint{*x, *y});
}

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
        return {};
    }

    bool handle_command(Invoke& request) override {
        return resources::run_command(commands_, request);
    }

private:
    using Method = InvokeResponse (MenuComponent::*)(const Invoke&, const Json&);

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
            commands_.emplace(name, [this, method](const Invoke& request, const Json& args) {
                return (this->*method)(request, args);
            });
        }
    }

    AppHandle handle() const { return AppHandle(app_.lock()); }

    // Nodes -------------------------------------------------------------------------------------

    Read<std::shared_ptr<MenuNode>> node_of(const Invoke& request, const Json& args,
                                            std::initializer_list<ItemKind> kinds,
                                            std::string_view wanted,
                                            std::string_view name = "rid") const {
        const auto rid = resources::read_rid(args, name);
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

    Read<Handler> handler_of(const Invoke& request, const Json& channel) const {
        const auto id = read_callback_id(channel);
        if (!id) {
            return std::unexpected(std::string("argument handler must be a channel"));
        }
        const PageChannel page(handle(), request.webview_label, *id);
        return Handler([page](const std::string& item) { page.send(item); });
    }

    Read<image::Image> icon_of(const Invoke& request, const Json& icon) const {
        if (icon.is_number()) {
            const auto rid = resources::as_u32(icon, "icon");
            if (!rid) {
                return std::unexpected(rid.error());
            }
            auto found = tables_->table().get_as<image::ImageResource>(request.webview_label, *rid,
                                                                       "an image");
            if (!found) {
                return std::unexpected(std::move(found.error()));
            }
            return (*found)->image();
        }
        if (icon.is_string()) {
            return image::decode_file(icon.get<std::string>());
        }
        auto bytes = resources::as_bytes(icon, "icon");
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
            [this, &request](const Json& channel) { return handler_of(request, channel); },
            [this, &request](const Json& icon) { return icon_of(request, icon); },
            [this] { return "menu-item-" + std::to_string(++last_id_); },
            facts_name_,
        };
    }

    Place place_for(const std::string& window_label, const MenuNode& menu) {
        return Place{
            window_label,
            menu.handler,
            [state = app_, facts = AppFacts{facts_name_, facts_version_}](
                const MenuNode& item, const std::string& label) {
                const auto alive = state.lock();
                auto* window = alive ? alive->windows.find(label) : nullptr;
                if (window != nullptr && item.predefined) {
                    carry_out(*item.predefined, item.about ? &*item.about : nullptr, facts,
                              window->gtk_window(), window->web_view(), alive->loop.get());
                }
            },
            nullptr,
        };
    }

    struct TargetWindow {
        std::string label;
        detail::WebviewWindow* window;
    };

    // The window that the arguments name, else the requesting one.
    Read<TargetWindow> target_window(const Invoke& request, const Json& args) const {
        std::string label = request.window_label;
        if (resources::member(args, "window") != nullptr) {
            auto named = resources::read_string(args, "window");
            if (!named) {
                return std::unexpected(std::move(named.error()));
            }
            label = std::move(*named);
        }
        const auto state = app_.lock();
        auto* window = state ? state->windows.find(label) : nullptr;
        if (window == nullptr) {
            return std::unexpected("window " + label + " not found");
        }
        return TargetWindow{std::move(label), window};
    }

    // Commands ----------------------------------------------------------------------------------

    InvokeResponse make_new(const Invoke& request, const Json& args) {
        const auto kind_text = resources::read_string(args, "kind");
        if (!kind_text) {
            return std::unexpected(kind_text.error());
        }
        const auto kind = kind_named(*kind_text);
        if (!kind) {
            return std::unexpected("unknown menu item kind " + *kind_text);
        }
        const auto* given = resources::member(args, "options");
        auto node =
            make_node(*kind, given != nullptr ? *given : Json::object(), builders_for(request));
        if (!node) {
            return std::unexpected(std::move(node.error()));
        }
        if (const auto* channel = resources::member(args, "handler")) {
            auto handler = handler_of(request, *channel);
            if (!handler) {
                return std::unexpected(std::move(handler.error()));
            }
            (*node)->handler = std::move(*handler);
        }
        return rid_and_id(request, *node);
    }

    InvokeResponse add_items(const Invoke& request, const Json& args,
                             std::optional<std::size_t> position) {
        const auto container = node_of(request, args, CONTAINERS, "a menu or submenu");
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
        const auto* given = resources::member(args, "items");
        if (given == nullptr) {
            return std::unexpected(resources::missing_text("items"));
        }
        auto made = make_items(*given, builders_for(request));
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

    InvokeResponse append(const Invoke& request, const Json& args) {
        return add_items(request, args, std::nullopt);
    }

    InvokeResponse prepend(const Invoke& request, const Json& args) {
        return add_items(request, args, 0);
    }

    InvokeResponse insert(const Invoke& request, const Json& args) {
        const auto position = read_position(args);
        if (!position) {
            return std::unexpected(position.error());
        }
        return add_items(request, args, *position);
    }

    InvokeResponse remove(const Invoke& request, const Json& args) {
        const auto container = node_of(request, args, CONTAINERS, "a menu or submenu");
        if (!container) {
            return std::unexpected(container.error());
        }
        const auto item = node_of(request, args,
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

    InvokeResponse remove_at(const Invoke& request, const Json& args) {
        const auto container = node_of(request, args, CONTAINERS, "a menu or submenu");
        const auto position = read_position(args);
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

    InvokeResponse items(const Invoke& request, const Json& args) {
        const auto container = node_of(request, args, CONTAINERS, "a menu or submenu");
        if (!container) {
            return std::unexpected(container.error());
        }
        Json entries = Json::array();
        for (const auto& child : (*container)->children) {
            entries.push_back(entry_of(request, child));
        }
        return entries;
    }

    InvokeResponse get(const Invoke& request, const Json& args) {
        const auto container = node_of(request, args, CONTAINERS, "a menu or submenu");
        const auto id = resources::read_string(args, "id");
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

    InvokeResponse popup(const Invoke& request, const Json& args) {
        const auto menu = node_of(request, args, CONTAINERS, "a menu or submenu");
        const auto at = read_at(args);
        if (!menu || !at) {
            return std::unexpected(menu ? at.error() : menu.error());
        }
        const auto target = target_window(request, args);
        if (!target) {
            return std::unexpected(target.error());
        }
        pop_up(target->window->gtk_window(), *menu, place_for(target->label, **menu), *at);
        return nullptr;
    }

    InvokeResponse create_default(const Invoke& request, const Json&) {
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
        auto menu = make_node(ItemKind::menu, Json{{"items", predefined}}, builders_for(request));
        if (!menu) {
            return std::unexpected(std::move(menu.error()));
        }
        return rid_and_id(request, *menu);
    }

    Json previous(const Invoke& request, const std::shared_ptr<MenuNode>& menu) {
        return menu ? rid_and_id(request, menu) : Json(nullptr);
    }

    InvokeResponse set_as_app_menu(const Invoke& request, const Json& args) {
        const auto menu = node_of(request, args, {ItemKind::menu}, "a menu");
        if (!menu) {
            return std::unexpected(menu.error());
        }
        const auto before = std::exchange(app_menu_, *menu);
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

    InvokeResponse set_as_window_menu(const Invoke& request, const Json& args) {
        const auto menu = node_of(request, args, {ItemKind::menu}, "a menu");
        if (!menu) {
            return std::unexpected(menu.error());
        }
        const auto target = target_window(request, args);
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
    InvokeResponse update(const Invoke& request, const Json& args,
                          std::initializer_list<ItemKind> kinds, std::string_view wanted, Read read,
                          Change change) {
        const auto node = node_of(request, args, kinds, wanted);
        if (!node) {
            return std::unexpected(node.error());
        }
        auto value = read(args);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        change(**node, std::move(*value));
        refresh_item(**node);
        return nullptr;
    }

    template <class Answer>
    InvokeResponse query(const Invoke& request, const Json& args,
                         std::initializer_list<ItemKind> kinds, std::string_view wanted,
                         Answer answer) const {
        const auto node = node_of(request, args, kinds, wanted);
        if (!node) {
            return std::unexpected(node.error());
        }
        return answer(**node);
    }

    InvokeResponse text(const Invoke& request, const Json& args) {
        return query(request, args, WITH_TEXT, "a menu item",
                     [](const MenuNode& node) { return Json(node.text); });
    }

    InvokeResponse set_text(const Invoke& request, const Json& args) {
        return update(
            request, args, WITH_TEXT, "a menu item",
            [](const Json& a) { return resources::read_string(a, "text"); },
            [](MenuNode& node, std::string value) { node.text = std::move(value); });
    }

    InvokeResponse is_enabled(const Invoke& request, const Json& args) {
        return query(request, args, WITH_STATE, "a menu item",
                     [](const MenuNode& node) { return Json(node.enabled); });
    }

    InvokeResponse set_enabled(const Invoke& request, const Json& args) {
        return update(
            request, args, WITH_STATE, "a menu item",
            [](const Json& a) { return resources::read_bool(a, "enabled"); },
            [](MenuNode& node, bool value) { node.enabled = value; });
    }

    InvokeResponse set_accelerator(const Invoke& request, const Json& args) {
        return update(
            request, args, WITH_ACCELERATOR, "a menu item",
            [](const Json& a) -> resources::Read<std::optional<Accelerator>> {
                if (resources::member(a, "accelerator") == nullptr) {
                    return std::optional<Accelerator>();
                }
                const auto text = resources::read_string(a, "accelerator");
                if (!text) {
                    return std::unexpected(text.error());
                }
                auto parsed = parse_accelerator(*text);
                if (!parsed) {
                    return std::unexpected(std::move(parsed.error()));
                }
                return std::optional<Accelerator>(*parsed);
            },
            [](MenuNode& node, std::optional<Accelerator> value) { node.accelerator = value; });
    }

    InvokeResponse is_checked(const Invoke& request, const Json& args) {
        return query(request, args, {ItemKind::check}, "a check menu item",
                     [](const MenuNode& node) { return Json(node.checked); });
    }

    InvokeResponse set_checked(const Invoke& request, const Json& args) {
        return update(
            request, args, {ItemKind::check}, "a check menu item",
            [](const Json& a) { return resources::read_bool(a, "checked"); },
            [](MenuNode& node, bool value) { node.checked = value; });
    }

    InvokeResponse set_icon(const Invoke& request, const Json& args) {
        return update(
            request, args, {ItemKind::icon}, "an icon menu item",
            [this, &request](const Json& a) -> resources::Read<std::optional<image::Image>> {
                const auto* icon = resources::member(a, "icon");
                if (icon == nullptr) {
                    return std::optional<image::Image>();
                }
                auto image = icon_of(request, *icon);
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
    InvokeResponse nothing_for_submenu(const Invoke& request, const Json& args) {
        const auto node = node_of(request, args, {ItemKind::submenu}, "a submenu");
        if (!node) {
            return std::unexpected(node.error());
        }
        return nullptr;
    }

    std::shared_ptr<resources::WebviewTables> tables_;
    std::weak_ptr<detail::AppState> app_;
    std::string facts_name_;
    std::string facts_version_;
    std::shared_ptr<MenuNode> app_menu_;
    std::uint64_t last_id_ = 0;
    resources::Commands commands_;
};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables) {
    return std::make_unique<MenuComponent>(std::move(tables));
}

} // namespace velum::menu

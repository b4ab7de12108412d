#include "components/menu/payload.hpp"

#include <algorithm>

namespace velum::menu {
namespace {

using resources::member;

Read<std::optional<std::string>> optional_string(const nlohmann::json& options,
                                                 std::string_view name) {
    if (member(options, name) == nullptr) {
        return std::optional<std::string>();
    }
    auto text = resources::read_string(options, name);
    if (!text) {
        return std::unexpected(std::move(text.error()));
    }
    return std::optional<std::string>(std::move(*text));
}

Read<bool> optional_bool(const nlohmann::json& options, std::string_view name, bool otherwise) {
    return member(options, name) == nullptr ? Read<bool>(otherwise)
                                            : resources::read_bool(options, name);
}

Read<AboutMetadata> read_about(const nlohmann::json& value) {
    AboutMetadata about;
    if (value.is_null()) {
        return about;
    }
    if (!value.is_object()) {
        return std::unexpected(std::string("argument About must be an object"));
    }
    const std::pair<std::string_view, std::optional<std::string>*> fields[] = {
        {"name", &about.name},
        {"version", &about.version},
        {"comments", &about.comments},
        {"copyright", &about.copyright},
        {"license", &about.license},
        {"website", &about.website},
        {"websiteLabel", &about.website_label},
    };
    for (const auto& [name, field] : fields) {
        auto text = optional_string(value, name);
        if (!text) {
            return std::unexpected(std::move(text.error()));
        }
        *field = std::move(*text);
    }
    if (const auto* authors = member(value, "authors")) {
        if (!authors->is_array() ||
            !std::ranges::all_of(*authors, [](const auto& a) { return a.is_string(); })) {
            return std::unexpected(std::string("argument authors must be an array of strings"));
        }
        about.authors = authors->get<std::vector<std::string>>();
    }
    return about;
}

Read<void> read_predefined(MenuNode& node, const nlohmann::json& options,
                           const std::string& app_name) {
    const auto* item = member(options, "item");
    if (item == nullptr) {
        return std::unexpected(resources::missing_text("item"));
    }
    if (item->is_object() && item->size() == 1 && item->contains("About")) {
        auto about = read_about(item->at("About"));
        if (!about) {
            return std::unexpected(std::move(about.error()));
        }
        node.predefined = Predefined::about;
        node.about = std::move(*about);
    } else if (item->is_string()) {
        node.predefined = predefined_named(item->get<std::string>());
    }
    if (!node.predefined) {
        return std::unexpected("unknown predefined menu item " + item->dump());
    }
    node.text = default_text(*node.predefined,
                             node.about && node.about->name ? *node.about->name : app_name);
    return {};
}

ItemKind kind_by_shape(const nlohmann::json& entry) {
    if (entry.contains("item")) {
        return ItemKind::predefined;
    }
    if (entry.contains("checked")) {
        return ItemKind::check;
    }
    if (entry.contains("items")) {
        return ItemKind::submenu;
    }
    if (entry.contains("icon")) {
        return ItemKind::icon;
    }
    return ItemKind::normal;
}

Read<void> read_properties(MenuNode& node, const nlohmann::json& options,
                           const Builders& builders) {
    if (node.kind == ItemKind::predefined) {
        if (auto predefined = read_predefined(node, options, builders.app_name); !predefined) {
            return predefined;
        }
    }
    auto text = optional_string(options, "text");
    auto enabled = optional_bool(options, "enabled", true);
    auto checked = optional_bool(options, "checked", false);
    auto accelerator = optional_string(options, "accelerator");
    for (const std::string* error :
         {text ? nullptr : &text.error(), enabled ? nullptr : &enabled.error(),
          checked ? nullptr : &checked.error(), accelerator ? nullptr : &accelerator.error()}) {
        if (error != nullptr) {
            return std::unexpected(*error);
        }
    }
    if (*text) {
        node.text = std::move(**text);
    }
    node.enabled = *enabled;
    node.checked = node.kind == ItemKind::check && *checked;
    if (*accelerator) {
        auto parsed = parse_accelerator(**accelerator);
        if (!parsed) {
            return std::unexpected(std::move(parsed.error()));
        }
        node.accelerator = *parsed;
    }
    if (const auto* icon = member(options, "icon");
        icon != nullptr && node.kind == ItemKind::icon) {
        auto image = builders.icon(*icon);
        if (!image) {
            return std::unexpected(std::move(image.error()));
        }
        node.icon = std::move(*image);
    }
    if (const auto* channel = member(options, "handler")) {
        auto handler = builders.handler(*channel);
        if (!handler) {
            return std::unexpected(std::move(handler.error()));
        }
        node.handler = std::move(*handler);
    }
    return {};
}

Read<std::shared_ptr<MenuNode>> make_entry(const nlohmann::json& entry, const Builders& builders) {
    if (!entry.is_object()) {
        return std::unexpected(std::string("argument items must be an array of objects"));
    }
    if (entry.contains("rid")) {
        const auto rid = resources::read_rid(entry);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        return builders.existing(*rid);
    }
    return make_node(kind_by_shape(entry), entry, builders);
}

} // namespace

Read<void> check_child(const MenuNode& container, const MenuNode& child) {
    if (child.kind == ItemKind::menu) {
        return std::unexpected(std::string("a menu cannot be an item of another menu"));
    }
    if (child.holds(container)) {
        return std::unexpected(std::string("a submenu cannot hold itself"));
    }
    return {};
}

Read<Nodes> make_items(const nlohmann::json& items, const Builders& builders) {
    if (!items.is_array()) {
        return std::unexpected(std::string("argument items must be an array of objects"));
    }
    Nodes made;
    for (const auto& entry : items) {
        auto node = make_entry(entry, builders);
        if (!node) {
            return std::unexpected(std::move(node.error()));
        }
        made.push_back(std::move(*node));
    }
    return made;
}

Read<std::shared_ptr<MenuNode>> make_node(ItemKind kind, const nlohmann::json& options,
                                          const Builders& builders) {
    if (!options.is_object()) {
        return std::unexpected(std::string("argument options must be an object"));
    }
    auto id = optional_string(options, "id");
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    auto node = std::make_shared<MenuNode>(kind, *id ? std::move(**id) : builders.fresh_id());
    if (auto properties = read_properties(*node, options, builders); !properties) {
        return std::unexpected(std::move(properties.error()));
    }
    if (const auto* items = member(options, "items"); items != nullptr && node->is_container()) {
        auto children = make_items(*items, builders);
        if (!children) {
            return std::unexpected(std::move(children.error()));
        }
        for (const auto& child : *children) {
            if (auto fits = check_child(*node, *child); !fits) {
                return std::unexpected(std::move(fits.error()));
            }
        }
        node->children = std::move(*children);
    }
    return node;
}

} // namespace velum::menu

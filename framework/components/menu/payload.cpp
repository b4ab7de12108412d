/*
 * Builds trees of menu nodes from page options. make_node picks the id (the given one, else a
 * fresh one) and reads the properties. If the node is a container with "items", make_items builds
 * each entry: a {rid} entry reuses an existing node through builders.existing, and any other
 * object has its kind inferred by kind_by_shape before make_node recurses into it. Every child
 * passes check_child before any are attached. The first failure anywhere aborts the whole build
 * with its message. Builders supply node lookup, handlers, icons, fresh ids and the app name.
 */
#include "components/menu/payload.hpp"

#include "components/resources/commands.hpp"

namespace velum::menu {
namespace {

using arguments::Source;

// A missing or null "About" gives empty metadata. Any other non-object fails. Each text field is
// an optional string, and "authors" is an optional list of strings.
Read<AboutMetadata> read_about(const Source& item) {
    AboutMetadata about;
    const auto value = arguments::optional_value(item, "About");
    if (!value || *value == nullptr) {
        // Distinguishes a read failure, which is passed on, from an absent or null value, which
        // gives the empty metadata.
        return value ? Read<AboutMetadata>(about) : std::unexpected(value.error());
    }
    if (!(*value)->is_object()) {
        return std::unexpected(
            arguments::wrong_type(item, "About", **value, "a map of about metadata"));
    }
    const Source from = item.in(**value);
    // Pairs each key with the field it fills, so one loop reads all seven keys. The first key that
    // is not a string stops the read.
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
        auto text = arguments::optional_string(from, name);
        if (!text) {
            return std::unexpected(std::move(text.error()));
        }
        *field = std::move(*text);
    }
    const auto authors = arguments::optional_value(from, "authors");
    if (!authors) {
        return std::unexpected(authors.error());
    }
    if (*authors != nullptr) {
        auto names = arguments::strings(from, "authors");
        if (!names) {
            return std::unexpected(std::move(names.error()));
        }
        about.authors = std::move(*names);
    }
    return about;
}

Read<void> read_predefined(MenuNode& node, const Source& options, const std::string& app_name) {
    const auto item = arguments::value(options, "item");
    if (!item) {
        return std::unexpected(item.error());
    }
    // Only an object with exactly one key, "About", is the about item. {"About": {}, "x": 1} or
    // any other object leaves predefined unset and fails below as unknown.
    if ((*item)->is_object() && (*item)->size() == 1 && (*item)->contains("About")) {
        auto about = read_about(options.in(**item));
        if (!about) {
            return std::unexpected(std::move(about.error()));
        }
        node.predefined = Predefined::about;
        node.about = std::move(*about);
    } else if ((*item)->is_string()) {
        node.predefined = predefined_named((*item)->get<std::string>());
    }
    if (!node.predefined) {
        return std::unexpected("unknown predefined menu item " + (*item)->dump());
    }
    // This text uses the about name if one is given, else the app name. read_properties runs this
    // before reading "text", so a given "text" replaces it.
    node.text = default_text(*node.predefined,
                             node.about && node.about->name ? *node.about->name : app_name);
    return {};
}

// The order decides mixed shapes. "item" beats everything. An entry with both "checked" and
// "items" becomes a check item, and since a check item is not a container, make_node then ignores
// its items.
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

Read<void> read_properties(MenuNode& node, const Source& options, const Builders& builders) {
    if (node.kind == ItemKind::predefined) {
        if (auto predefined = read_predefined(node, options, builders.app_name); !predefined) {
            return predefined;
        }
    }
    auto text = arguments::optional_string(options, "text");
    auto enabled = arguments::optional_boolean(options, "enabled");
    auto checked = arguments::optional_boolean(options, "checked");
    auto accelerator = arguments::optional_string(options, "accelerator");
    // All four values are read before any failure is reported. The first failure in the order
    // text, enabled, checked, accelerator is returned.
    for (const std::string* error :
         {text ? nullptr : &text.error(), enabled ? nullptr : &enabled.error(),
          checked ? nullptr : &checked.error(), accelerator ? nullptr : &accelerator.error()}) {
        if (error != nullptr) {
            return std::unexpected(*error);
        }
    }
    if (auto& given = *text) {
        node.text = std::move(*given);
    }
    node.enabled = enabled->value_or(true);
    // checked is kept only for check items. Any other kind ends up unchecked whatever "checked"
    // says.
    node.checked = node.kind == ItemKind::check && checked->value_or(false);
    if (const auto& given = *accelerator) {
        auto parsed = parse_accelerator(*given);
        if (!parsed) {
            return std::unexpected(std::move(parsed.error()));
        }
        node.accelerator = *parsed;
    }
    const auto icon = arguments::optional_value(options, "icon");
    const auto channel = arguments::optional_value(options, "handler");
    if (!icon || !channel) {
        return std::unexpected(icon ? channel.error() : icon.error());
    }
    // An icon is built only for icon items. On other kinds it is ignored, though its key must
    // still read.
    if (*icon != nullptr && node.kind == ItemKind::icon) {
        auto image = builders.icon(options);
        if (!image) {
            return std::unexpected(std::move(image.error()));
        }
        node.icon = std::move(*image);
    }
    // Without a non-null "handler", node.handler stays empty, and activation falls back to the
    // Place's handler from the enclosing menu.
    if (*channel != nullptr) {
        auto handler = builders.handler(options);
        if (!handler) {
            return std::unexpected(std::move(handler.error()));
        }
        node.handler = std::move(*handler);
    }
    return {};
}

constexpr std::string_view ITEMS = "a sequence of menu items, each {rid} or its options";

Read<std::shared_ptr<MenuNode>> make_entry(const Source& from, const nlohmann::json& entry,
                                           const Builders& builders) {
    if (!entry.is_object()) {
        return std::unexpected(arguments::wrong_type(from, "items", entry, ITEMS));
    }
    const Source options = from.in(entry);
    // An entry with "rid" stands for an existing node, and any other keys in it are not read.
    if (entry.contains("rid")) {
        const auto rid = resources::read_rid(options);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        return builders.existing(*rid);
    }
    return make_node(kind_by_shape(entry), options, builders);
}

} // namespace

// A child that holds its container (the container itself, or an ancestor of it) is refused. This
// keeps trees free of cycles, which holds would otherwise recurse through without end.
Read<void> check_child(const MenuNode& container, const MenuNode& child) {
    if (child.kind == ItemKind::menu) {
        return std::unexpected(std::string("a menu cannot be an item of another menu"));
    }
    if (child.holds(container)) {
        return std::unexpected(std::string("a submenu cannot hold itself"));
    }
    return {};
}

Read<Nodes> make_items(const Source& from, const Builders& builders) {
    const auto items = arguments::value(from, "items");
    if (!items) {
        return std::unexpected(items.error());
    }
    if (!(*items)->is_array()) {
        return std::unexpected(arguments::wrong_type(from, "items", **items, ITEMS));
    }
    Nodes made;
    for (const auto& entry : **items) {
        auto node = make_entry(from, entry, builders);
        if (!node) {
            return std::unexpected(std::move(node.error()));
        }
        made.push_back(std::move(*node));
    }
    return made;
}

Read<std::shared_ptr<MenuNode>> make_node(ItemKind kind, const Source& options,
                                          const Builders& builders) {
    auto id = arguments::optional_string(options, "id");
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    auto& given = *id;
    auto node = std::make_shared<MenuNode>(kind, given ? std::move(*given) : builders.fresh_id());
    if (auto properties = read_properties(*node, options, builders); !properties) {
        return std::unexpected(std::move(properties.error()));
    }
    const auto items = arguments::optional_value(options, "items");
    if (!items) {
        return std::unexpected(items.error());
    }
    // "items" is ignored on kinds that are not containers.
    if (*items != nullptr && node->is_container()) {
        auto children = make_items(options, builders);
        if (!children) {
            return std::unexpected(std::move(children.error()));
        }
        for (const auto& child : *children) {
            if (auto fits = check_child(*node, *child); !fits) {
                return std::unexpected(std::move(fits.error()));
            }
        }
        // Children are attached only after every one has passed check_child, so a failure leaves
        // the node with no children.
        node->children = std::move(*children);
    }
    return node;
}

} // namespace velum::menu

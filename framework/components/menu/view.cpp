/*
 * Binds menu nodes to GTK widgets in both directions. show_children lists each shell on its
 * container node and fills it with one item widget per child, recursing into submenus, and each
 * item widget is listed in its node's `widgets`. Destroy handlers unlist them, and the signal data
 * holds weak pointers, so widgets never keep nodes alive. refresh_item applies a node's state
 * again to all its widgets with `syncing` set. refresh_children empties and refills a container's
 * shells. An item widget's label, image and accelerator slot are found through object data under
 * string keys.
 */
#include "components/menu/view.hpp"

#include "app/glib_ptr.hpp"

#include <algorithm>
#include <exception>

namespace velum::menu {
namespace {

constexpr const char* LABEL_KEY = "velum-menu-label";
constexpr const char* IMAGE_KEY = "velum-menu-image";
constexpr const char* ACCEL_KEY = "velum-menu-accel";
// Icons of any other size are scaled to 16 by 16 pixels.
constexpr int ICON_SIZE = 16;

// Data of an item's activate handler. The weak node makes a dropped node's widgets do nothing;
// `place` supplies the fallback handler and the predefined actions.
struct Activation {
    std::weak_ptr<MenuNode> node;
    Place place;
};

// Data of the destroy handlers; it is weak, so a widget never keeps its node alive.
struct Tracked {
    std::weak_ptr<MenuNode> node;
};

// The accelerator group of the window whose menu bar shows an item widget, and what the widget
// holds in it.
struct AcceleratorSlot {
    GtkAccelGroup* group;
    // The accelerator currently added to `group` for the widget, kept so that it can be removed
    // when the node's accelerator changes.
    std::optional<Accelerator> held;
};

void free_activation(gpointer data, GClosure*) noexcept {
    delete static_cast<Activation*>(data);
}

void free_tracked(gpointer data, GClosure*) noexcept {
    delete static_cast<Tracked*>(data);
}

void free_slot(gpointer data) noexcept {
    delete static_cast<AcceleratorSlot*>(data);
}

// Runs inside a GTK signal handler, so a page handler that throws is caught here.
void tell(const Handler& handler, const std::string& id) noexcept {
    try {
        if (handler) {
            handler(id);
        }
    } catch (const std::exception&) {
        // The page misses this activation; the menu goes on working.
    }
}

void on_activate(GtkMenuItem* item, gpointer data) noexcept {
    const auto& activation = *static_cast<const Activation*>(data);
    const auto node = activation.node.lock();
    // GTK emits activate when apply sets a check item's state; `syncing` is set at that time, so
    // the change is not taken for a click.
    if (!node || node->syncing) {
        return;
    }
    switch (node->kind) {
    case ItemKind::menu:
    case ItemKind::submenu:
        return;
    case ItemKind::predefined:
        // Predefined items go to the place's act with the window's label and never reach the page.
        if (activation.place.act) {
            activation.place.act(*node, activation.place.window_label);
        }
        return;
    case ItemKind::check:
        // GTK has toggled this widget already; the node and its other widgets follow.
        node->checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)) != FALSE;
        // Other widgets showing the same node, for example in the bar and in a pop-up, take the
        // new state.
        refresh_item(*node);
        break;
    case ItemKind::normal:
    case ItemKind::icon:
        break;
    }
    // The node's own handler wins; otherwise the place's fallback is used, which a submenu with a
    // handler sets for its children.
    tell(node->handler ? node->handler : activation.place.fallback, node->id);
}

void on_item_destroy(GtkWidget* widget, gpointer data) noexcept {
    if (const auto node = static_cast<const Tracked*>(data)->node.lock()) {
        // Unlisted so that refreshes never touch a destroyed widget.
        std::erase(node->widgets, widget);
    }
}

void on_shell_destroy(GtkWidget* widget, gpointer data) noexcept {
    if (const auto node = static_cast<const Tracked*>(data)->node.lock()) {
        std::erase_if(node->shells,
                      [widget](const ShellView& view) { return GTK_WIDGET(view.shell) == widget; });
    }
}

// The bytes are read as tightly packed 8-bit RGBA rows: a 32 by 32 icon needs 4096 bytes at
// rowstride 128 and is scaled down bilinearly, while a 16 by 16 one is used as it is.
GObjectPtr<GdkPixbuf> pixbuf_of(const image::Image& icon) {
    const auto bytes = std::unique_ptr<GBytes, decltype(&g_bytes_unref)>(
        g_bytes_new(icon.rgba.data(), icon.rgba.size()), g_bytes_unref);
    auto full = take_ref(gdk_pixbuf_new_from_bytes(
        bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
    if (icon.width == ICON_SIZE && icon.height == ICON_SIZE) {
        return full;
    }
    return take_ref(gdk_pixbuf_scale_simple(full.get(), ICON_SIZE, ICON_SIZE, GDK_INTERP_BILINEAR));
}

void apply_accelerator(GtkWidget* widget, GtkAccelLabel* label, const MenuNode& node) {
    // The label always follows the node; only a widget with a slot, which it gets where the place
    // has an accelerator group, also registers the shortcut.
    const Accelerator shown = node.accelerator.value_or(Accelerator{});
    gtk_accel_label_set_accel(label, shown.key, shown.modifiers);
    auto* slot = static_cast<AcceleratorSlot*>(g_object_get_data(G_OBJECT(widget), ACCEL_KEY));
    if (slot == nullptr || slot->held == node.accelerator) {
        return;
    }
    // The old shortcut is removed before the new one is added, so a changed accelerator stops the
    // old key from firing.
    if (slot->held) {
        gtk_widget_remove_accelerator(widget, slot->group, slot->held->key, slot->held->modifiers);
    }
    slot->held = node.accelerator;
    if (slot->held) {
        gtk_widget_add_accelerator(widget, "activate", slot->group, slot->held->key,
                                   slot->held->modifiers, GTK_ACCEL_VISIBLE);
    }
}

void apply(GtkWidget* widget, const MenuNode& node) {
    gtk_widget_set_sensitive(widget, node.enabled);
    if (GTK_IS_CHECK_MENU_ITEM(widget)) {
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), node.checked);
    }
    auto* label = static_cast<GtkAccelLabel*>(g_object_get_data(G_OBJECT(widget), LABEL_KEY));
    // Separator widgets have no label and take only sensitivity.
    if (label == nullptr) {
        return;
    }
    gtk_label_set_text(GTK_LABEL(label), node.text.c_str());
    apply_accelerator(widget, label, node);
    if (auto* image = static_cast<GtkImage*>(g_object_get_data(G_OBJECT(widget), IMAGE_KEY))) {
        if (node.icon) {
            gtk_image_set_from_pixbuf(image, pixbuf_of(*node.icon).get());
        } else {
            gtk_image_clear(image);
        }
    }
}

GtkWidget* item_widget(const MenuNode& node) {
    // Checked before the kind, so a separator gets no label, accelerator or icon.
    if (node.predefined == Predefined::separator) {
        return gtk_separator_menu_item_new();
    }
    GtkWidget* item =
        node.kind == ItemKind::check ? gtk_check_menu_item_new() : gtk_menu_item_new();
    GtkWidget* label = gtk_accel_label_new("");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    g_object_set_data(G_OBJECT(item), LABEL_KEY, label);
    if (node.kind == ItemKind::icon) {
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
        GtkWidget* image = gtk_image_new();
        gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
        gtk_container_add(GTK_CONTAINER(item), box);
        g_object_set_data(G_OBJECT(item), IMAGE_KEY, image);
    } else {
        gtk_container_add(GTK_CONTAINER(item), label);
    }
    return item;
}

void append_item(GtkMenuShell* shell, const std::shared_ptr<MenuNode>& node, const Place& place) {
    GtkWidget* widget = item_widget(*node);
    node->widgets.push_back(widget);
    g_signal_connect_data(widget, "destroy", G_CALLBACK(on_item_destroy), new Tracked{node},
                          free_tracked, GConnectFlags{});
    // Submenu headers get no slot, so no shortcut is registered for them.
    if (place.accel_group != nullptr && node->kind != ItemKind::submenu) {
        g_object_set_data_full(G_OBJECT(widget), ACCEL_KEY,
                               new AcceleratorSlot{place.accel_group, std::nullopt}, free_slot);
    }
    node->syncing = true;
    apply(widget, *node);
    node->syncing = false;
    g_signal_connect_data(widget, "activate", G_CALLBACK(on_activate), new Activation{node, place},
                          free_activation, GConnectFlags{});
    if (node->kind == ItemKind::submenu) {
        GtkWidget* submenu = gtk_menu_new();
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
        // Children of a submenu with a handler fall back to it; otherwise the outer fallback
        // carries on down.
        Place inner = place;
        if (node->handler) {
            inner.fallback = node->handler;
        }
        show_children(GTK_MENU_SHELL(submenu), node, std::move(inner));
    }
    gtk_menu_shell_append(shell, widget);
    gtk_widget_show_all(widget);
}

void fill(GtkMenuShell* shell, const MenuNode& container, const Place& place) {
    for (const auto& child : container.children) {
        append_item(shell, child, place);
    }
}

void empty(GtkMenuShell* shell) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child != nullptr; child = child->next) {
        // Destroying an item runs its destroy handler, which unlists it from its node, and also
        // destroys its submenu, whose handler unlists that shell.
        gtk_widget_destroy(GTK_WIDGET(child->data));
    }
    g_list_free(children);
}

} // namespace

void show_children(GtkMenuShell* shell, const std::shared_ptr<MenuNode>& container, Place place) {
    container->shells.push_back(ShellView{shell, place});
    g_signal_connect_data(shell, "destroy", G_CALLBACK(on_shell_destroy), new Tracked{container},
                          free_tracked, GConnectFlags{});
    fill(shell, *container, place);
}

void refresh_item(MenuNode& node) {
    node.syncing = true;
    for (GtkWidget* widget : node.widgets) {
        apply(widget, node);
    }
    node.syncing = false;
}

void refresh_children(MenuNode& container) {
    // Iterates a copy, so changes to `shells` during refilling cannot disturb the loop.
    const std::vector<ShellView> shells = container.shells;
    for (const ShellView& view : shells) {
        empty(view.shell);
        fill(view.shell, container, view.place);
    }
}

} // namespace velum::menu

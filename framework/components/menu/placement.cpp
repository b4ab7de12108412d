/*
 * Shows menus in a window with GTK. The window carries two records under string keys: the vertical
 * box that holds the menu bar above the web view, made once by content_box, and a Bar with the bar
 * widget, its menu and its accelerator group, which GObject frees through free_bar when the key is
 * reset or the window goes. set_menu_bar tears the old bar down before building the new one
 * through show_children. pop_up builds a one-off menu that destroys itself once the main loop is
 * next idle.
 */
#include "components/menu/placement.hpp"

#include "app/glib_ptr.hpp"
#include "components/menu/view.hpp"

namespace velum::menu {
namespace {

constexpr const char* BAR_KEY = "velum-menu-bar";
constexpr const char* BOX_KEY = "velum-menu-box";

// Kept under BAR_KEY and owned by the window's data; `accel_group` is the group added to the
// window for the bar's shortcuts.
struct Bar {
    GtkWidget* widget;
    WindowBar shown;
    GObjectPtr<GtkAccelGroup> accel_group;
};

void free_bar(gpointer data) noexcept {
    delete static_cast<Bar*>(data);
}

// The box that holds the menu bar above the web view, made on first use.
GtkBox* content_box(GtkWindow* window, WebKitWebView* web_view) {
    if (auto* box = static_cast<GtkBox*>(g_object_get_data(G_OBJECT(window), BOX_KEY))) {
        return box;
    }
    GtkWidget* view = GTK_WIDGET(web_view);
    const bool focused = gtk_window_get_focus(window) == view;
    // Removing the view from the window drops the window's reference, so this one keeps the view
    // alive until the box takes it.
    const auto kept = make_ref(view);
    gtk_container_remove(GTK_CONTAINER(window), view);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_end(GTK_BOX(box), view, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show(box);
    // Focus left with the view, so it is handed back once the view sits in the box.
    if (focused) {
        gtk_widget_grab_focus(view);
    }
    g_object_set_data(G_OBJECT(window), BOX_KEY, box);
    return GTK_BOX(box);
}

gboolean destroy_later(gpointer menu) noexcept {
    gtk_widget_destroy(GTK_WIDGET(menu));
    g_object_unref(menu);
    return G_SOURCE_REMOVE;
}

// GTK deactivates a pop-up before it activates the chosen item, so the pop-up may only go once
// the main loop is idle again.
void on_popup_deactivate(GtkMenuShell* menu, gpointer) noexcept {
    g_idle_add(destroy_later, g_object_ref(menu));
}

// Under a menu that has just closed, the web view shows the window's background until it paints
// that part again; it is not told on its own.
void on_bar_deactivate(WebKitWebView* web_view) noexcept {
    gtk_widget_queue_draw(GTK_WIDGET(web_view));
}

} // namespace

std::optional<WindowBar> menu_bar_of(GtkWindow* window) {
    const auto* bar = static_cast<const Bar*>(g_object_get_data(G_OBJECT(window), BAR_KEY));
    if (bar == nullptr) {
        return std::nullopt;
    }
    return bar->shown;
}

void set_menu_bar(GtkWindow* window, WebKitWebView* web_view, const std::shared_ptr<MenuNode>& menu,
                  BarSource source, Place place) {
    GtkBox* box = content_box(window, web_view);
    // The old group is taken off the window first, so the old items' shortcuts stop firing;
    // clearing the key makes GObject run free_bar on the old record.
    if (auto* old = static_cast<Bar*>(g_object_get_data(G_OBJECT(window), BAR_KEY))) {
        gtk_window_remove_accel_group(window, old->accel_group.get());
        gtk_widget_destroy(old->widget);
        g_object_set_data(G_OBJECT(window), BAR_KEY, nullptr);
    }
    auto group = take_ref(gtk_accel_group_new());
    gtk_window_add_accel_group(window, group.get());
    GtkWidget* widget = gtk_menu_bar_new();
    place.accel_group = group.get();
    show_children(GTK_MENU_SHELL(widget), menu, std::move(place));
    gtk_box_pack_start(box, widget, FALSE, FALSE, 0);
    gtk_widget_show(widget);
    // Tied to the web view's life, and swapped so that the web view arrives as the handler's only
    // argument.
    g_signal_connect_object(widget, "deactivate", G_CALLBACK(on_bar_deactivate), web_view,
                            G_CONNECT_SWAPPED);
    g_object_set_data_full(G_OBJECT(window), BAR_KEY,
                           new Bar{widget, WindowBar{menu, source}, std::move(group)}, free_bar);
}

void pop_up(GtkWindow* window, const std::shared_ptr<MenuNode>& menu, Place place,
            std::optional<GdkPoint> at) {
    GtkWidget* popup = gtk_menu_new();
    gtk_menu_attach_to_widget(GTK_MENU(popup), GTK_WIDGET(window), nullptr);
    show_children(GTK_MENU_SHELL(popup), menu, std::move(place));
    g_signal_connect(popup, "deactivate", G_CALLBACK(on_popup_deactivate), nullptr);
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // An unrealised window has no surface to place against, so the pointer is used. With `at` at
    // (120, 40), the 1 by 1 rectangle sits at that point and the menu's top left corner is laid on
    // it.
    if (at && surface != nullptr) {
        const GdkRectangle spot{at->x, at->y, 1, 1};
        gtk_menu_popup_at_rect(GTK_MENU(popup), surface, &spot, GDK_GRAVITY_NORTH_WEST,
                               GDK_GRAVITY_NORTH_WEST, nullptr);
    } else {
        gtk_menu_popup_at_pointer(GTK_MENU(popup), nullptr);
    }
}

} // namespace velum::menu

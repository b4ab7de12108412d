#include "window/webview_window.hpp"

namespace velum::detail {
namespace {

using UserContentManagerPtr = GObjectPtr<WebKitUserContentManager>;
using UserScriptPtr =
    std::unique_ptr<WebKitUserScript,
                    decltype([](WebKitUserScript* script) { webkit_user_script_unref(script); })>;

UserScriptPtr user_script(const js::PageScript& script) {
    const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    const auto time = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    if (script.world.empty()) {
        return UserScriptPtr(
            webkit_user_script_new(script.source.c_str(), frames, time, nullptr, nullptr));
    }
    return UserScriptPtr(webkit_user_script_new_for_world(script.source.c_str(), frames, time,
                                                          script.world.c_str(), nullptr, nullptr));
}

UserContentManagerPtr content_manager_with(const std::vector<js::PageScript>& scripts) {
    auto manager = take_ref(webkit_user_content_manager_new());
    for (const js::PageScript& script : scripts) {
        webkit_user_content_manager_add_script(manager.get(), user_script(script).get());
    }
    return manager;
}

using PixbufPtr = GObjectPtr<GdkPixbuf>;

// The pixbuf borrows the icon's pixels, which live in static data and outlive every window.
PixbufPtr pixbuf_of(const Icon& icon) noexcept {
    const auto width = static_cast<int>(icon.width);
    return take_ref(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width,
                                             static_cast<int>(icon.height), width * 4, nullptr,
                                             nullptr));
}

int logical_pixels(double size) noexcept {
    return static_cast<int>(size + 0.5);
}

} // namespace

// A toplevel belongs to GTK until it is destroyed; we keep a reference of our own beside it.
WebviewWindow::WebviewWindow(WebKitWebContext* web_context, const WindowConfig& config,
                             const std::vector<js::PageScript>& scripts,
                             const std::optional<Icon>& icon)
    : window_(make_ref(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)))) {
    gtk_window_set_title(window_.get(), config.title.c_str());
    if (icon) {
        gtk_window_set_icon(window_.get(), pixbuf_of(*icon).get());
    }
    gtk_window_set_default_size(window_.get(), logical_pixels(config.width),
                                logical_pixels(config.height));
    if (config.min_width || config.min_height) {
        GdkGeometry geometry{};
        geometry.min_width = logical_pixels(config.min_width.value_or(0));
        geometry.min_height = logical_pixels(config.min_height.value_or(0));
        gtk_window_set_geometry_hints(window_.get(), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    }
    if (config.center) {
        gtk_window_set_position(window_.get(), GTK_WIN_POS_CENTER);
    }

    const auto content_manager = content_manager_with(scripts);
    auto* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                              "user-content-manager", content_manager.get(), nullptr);
    // The new view is floating; the window's reference sinks it, then we add our own.
    gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view));
    web_view_ = make_ref(WEBKIT_WEB_VIEW(view));
    gtk_widget_show(GTK_WIDGET(view));

    navigate(std::string(config.url.href()));
    if (config.visible) {
        show();
    }
}

WebviewWindow::~WebviewWindow() {
    // Dropped while the window is still open (not from its own "destroy"): close it.
    if (!gtk_widget_in_destruction(GTK_WIDGET(window_.get()))) {
        gtk_widget_destroy(GTK_WIDGET(window_.get()));
    }
}

void WebviewWindow::navigate(const std::string& href) {
    webkit_web_view_load_uri(web_view_.get(), href.c_str());
}

void WebviewWindow::show() {
    gtk_widget_show(GTK_WIDGET(window_.get()));
}

void WebviewWindow::focus() {
    GtkWidget* widget = GTK_WIDGET(window_.get());
    GdkWindow* surface = gtk_widget_get_window(widget);
    if (!gtk_widget_get_visible(widget) || surface == nullptr ||
        (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED) != 0) {
        return;
    }
    gtk_window_present(window_.get());
}

} // namespace velum::detail

#include "window/webview_window.hpp"

#include <cmath>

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

// A web view's first load, from the time it is asked for until it has started. WebKitGTK drops a
// load that is asked for in that time, while the web process is still being launched: that load
// starts and is then abandoned without failing, and the window stays blank. A navigation in that
// time waits and is made once the first load has started; of several that wait, the last is made.
struct FirstLoad {
    bool asked = false;
    bool started = false;
    std::optional<std::string> waiting;
};

constexpr const char* FIRST_LOAD_KEY = "velum-first-load";

FirstLoad& first_load_of(WebKitWebView* view) {
    return *static_cast<FirstLoad*>(g_object_get_data(G_OBJECT(view), FIRST_LOAD_KEY));
}

void free_first_load(gpointer first) noexcept {
    delete static_cast<FirstLoad*>(first);
}

gboolean load_waiting(gpointer view) noexcept {
    auto* web_view = WEBKIT_WEB_VIEW(view);
    auto& first = first_load_of(web_view);
    if (first.waiting) {
        const std::string href = std::move(*first.waiting);
        first.waiting.reset();
        webkit_web_view_load_uri(web_view, href.c_str());
    }
    return G_SOURCE_REMOVE;
}

// Also when the first load fails or its web process ends before it started, so that no navigation
// waits for ever.
void first_load_over(WebKitWebView* view) noexcept {
    auto& first = first_load_of(view);
    if (first.started) {
        return;
    }
    first.started = true;
    if (first.waiting) {
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, load_waiting, g_object_ref(view), g_object_unref);
    }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) noexcept {
    if (event == WEBKIT_LOAD_STARTED) {
        first_load_over(view);
    }
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar*, GError*, gpointer) noexcept {
    first_load_over(view);
    return FALSE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                               gpointer) noexcept {
    first_load_over(view);
}

void watch_first_load(WebKitWebView* view) {
    g_object_set_data_full(G_OBJECT(view), FIRST_LOAD_KEY, new FirstLoad, free_first_load);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                     nullptr);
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
    return static_cast<int>(std::lround(size));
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
    watch_first_load(web_view_.get());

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
    auto& first = first_load_of(web_view_.get());
    // Once a waiting navigation is due, a later one replaces it rather than overtaking it.
    if (first.asked && (!first.started || first.waiting)) {
        first.waiting = href;
        return;
    }
    first.asked = true;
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

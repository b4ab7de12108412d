/*
 * Serves the "webview" commands from a fixed table of command names and handlers. Each handler
 * receives the weak window registry the component was built with. all_webviews lists one entry per
 * window label. The other handlers resolve the requested target through requested_target, then run
 * a query, instantiated per command, on that window's web view and GTK window.
 */
#include "components/webview/component.hpp"

#include "app/window_error.hpp"
#include "components/command_table.hpp"
#include "components/window/geometry.hpp"
#include "components/window/target.hpp"

#include <array>

namespace velum::webview {
namespace {

constexpr std::string_view NAME = "webview";

using window::Named;
using window::WeakWindows;

// The registry outlives nothing on its own, so a failed lock means the application has ended, and
// that error is returned.
InvokeResponse all_webviews(const Invoke&, WeakWindows& app) {
    const auto windows = app.lock();
    if (!windows) {
        return std::unexpected(std::string(describe(WindowError::app_ended)));
    }
    nlohmann::json webviews = nlohmann::json::array();
    // Every window holds one web view, which carries the window's label.
    for (const auto& label : windows->labels()) {
        webviews.push_back({{"label", label}, {"windowLabel", label}});
    }
    return webviews;
}

using Query = nlohmann::json (*)(WebKitWebView* view, GtkWindow* window);

// A target that cannot be resolved passes its error through unchanged, and Run is never called
// then.
template <Query Run> InvokeResponse about_webview(const Invoke& request, WeakWindows& app) {
    const auto target = window::requested_target(request, app, Named::webview);
    if (!target) {
        return std::unexpected(target.error());
    }
    return Run(target->window.web_view(), target->window.gtk_window());
}

GtkAllocation allocation_of(WebKitWebView* view) noexcept {
    GtkAllocation allocation{};
    gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
    return allocation;
}

// Within its window's content area.
nlohmann::json position(WebKitWebView* view, GtkWindow* window) {
    // The allocation's x and y are relative to the widget's parent in the window.
    // physical_position converts them with the window's scale factor.
    const auto allocation = allocation_of(view);
    return window::to_json(
        window::physical_position(allocation.x, allocation.y, window::scale_factor(window)));
}

nlohmann::json size(WebKitWebView* view, GtkWindow* window) {
    // The allocation's logical width and height are converted the same way as the position.
    const auto allocation = allocation_of(view);
    return window::to_json(
        window::physical_size(allocation.width, allocation.height, window::scale_factor(window)));
}

// The inspector needs the web view's developer extras, which stay on once asked for.
nlohmann::json toggle_devtools(WebKitWebView* view, GtkWindow*) {
    // Extras are enabled before the inspector is fetched, on every call, including the ones that
    // close it.
    webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    // An inspector with a web view of its own is open, so it is closed; otherwise it is shown.
    // Either way the command answers with JSON null.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
        webkit_web_inspector_close(inspector);
    } else {
        webkit_web_inspector_show(inspector);
    }
    return nullptr;
}

// The array's size must equal the number of entries listed.
constexpr std::array<CommandEntry<WeakWindows>, 4> COMMANDS{{
    {"get_all_webviews", all_webviews},
    {"webview_position", about_webview<position>},
    {"webview_size", about_webview<size>},
    {"internal_toggle_devtools", about_webview<toggle_devtools>},
}};

} // namespace

// The factory ignores the app handle and config, and hands each command a copy of the weak
// registry as its state.
std::unique_ptr<Component> component(std::weak_ptr<detail::WindowRegistry> windows) {
    return table_component<WeakWindows>(
        NAME, COMMANDS,
        [windows = std::move(windows)](AppHandle&, const Config&) { return windows; });
}

} // namespace velum::webview

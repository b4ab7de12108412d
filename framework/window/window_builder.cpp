/*
 * Builds windows from the collected configuration of a WindowBuilder. create_window checks the
 * thread and the label, then constructs the GTK window with the shared web context and the page
 * scripts. It wires the asset origin, the page requests and a destroy handler, and finally
 * registers the window under its label. The web context is made on the first window and kept in
 * the application state for all later ones. When a GTK window is destroyed, the handler takes its
 * window out of the registry, and removing the last one quits the main loop.
 */
#include "window/window_builder.hpp"

#include "app/state.hpp"
#include "assets/scheme_gtk.hpp"
#include "ipc/bridge_gtk.hpp"
#include "window/website_data.hpp"

namespace velum {
namespace {

// Owned by the "destroy" connection and freed by free_watch when that connection goes; the weak
// state lets the handler do nothing once the application state is gone.
struct DestroyWatch {
    std::weak_ptr<detail::AppState> state;
    std::string label;
};

void forget_window(GtkWidget*, gpointer data) noexcept {
    const auto& watch = *static_cast<const DestroyWatch*>(data);
    const auto state = watch.state.lock();
    if (!state) {
        return;
    }
    // Released here, outside the registry's lock; the window is already being destroyed.
    const auto window = state->windows.take(watch.label);
    // A label no longer in the registry yields null, so the loop is not quit for it even when the
    // registry is empty.
    if (window && state->windows.empty()) {
        g_main_loop_quit(state->loop.get());
    }
}

void free_watch(gpointer data, GClosure*) noexcept {
    delete static_cast<DestroyWatch*>(data);
}

WebKitWebContext* shared_web_context(const std::shared_ptr<detail::AppState>& app_state) {
    detail::AppState& state = *app_state;
    // Made once: later calls find web_context set and reuse it, and the schemes are registered
    // only on that first call.
    if (!state.web_context) {
        state.web_context = make_web_context(website_data_folders(state.context.config.identifier));
        detail::register_page_request_scheme(state.web_context.get(), app_state);
        // Every web view shares this context, so each one can load the local pages.
        if (state.context.assets) {
            register_asset_scheme(state.web_context.get(), state.context.assets);
        }
    }
    return state.web_context.get();
}

// velum's own page scripts run before the window's, which run in the page's world.
std::vector<js::PageScript> page_scripts(const detail::AppState& state,
                                         const WindowConfig& config) {
    auto scripts = detail::framework_page_scripts(state);
    for (const std::string& source : config.initialization_scripts) {
        // The empty world makes user_script inject the source without naming a world.
        scripts.push_back({source, {}});
    }
    return scripts;
}

} // namespace

WindowBuilder::WindowBuilder(AppHandle app, std::string label, url::Url url)
    : app_(std::move(app)), config_{.label = std::move(label), .url = std::move(url)} {}

WindowBuilder& WindowBuilder::title(std::string title) {
    config_.title = std::move(title);
    return *this;
}

WindowBuilder& WindowBuilder::inner_size(double width, double height) {
    config_.width = width;
    config_.height = height;
    return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
    config_.min_width = width;
    config_.min_height = height;
    return *this;
}

WindowBuilder& WindowBuilder::center() {
    config_.center = true;
    return *this;
}

WindowBuilder& WindowBuilder::visible(bool visible) {
    config_.visible = visible;
    return *this;
}

WindowBuilder& WindowBuilder::initialization_script(std::string script) {
    config_.initialization_scripts.push_back(std::move(script));
    return *this;
}

std::expected<Window, WindowError> WindowBuilder::build() const {
    return create_window(app_, config_);
}

std::expected<Window, WindowError> create_window(const AppHandle& app, const WindowConfig& config) {
    if (!app.on_main_thread()) {
        return std::unexpected(WindowError::not_main_thread);
    }
    auto& state = *app.state();
    // Checked before anything is built, so a duplicate label creates no GTK window.
    if (state.windows.contains(config.label)) {
        return std::unexpected(WindowError::duplicate_label);
    }
    auto window = std::make_unique<detail::WebviewWindow>(shared_web_context(app.state()), config,
                                                          page_scripts(state, config),
                                                          state.context.window_icon);
    // Set before the loop runs again, so no asset request of this web view goes without it.
    set_asset_window_origin(window->web_view(), config.url.href());
    detail::connect_page_requests(window->web_view(), app.state(), config.label);
    g_signal_connect_data(window->gtk_window(), "destroy", G_CALLBACK(forget_window),
                          new DestroyWatch{app.state(), config.label}, free_watch, GConnectFlags{});
    state.windows.insert(config.label, std::move(window));
    return Window(app.state(), config.label);
}

} // namespace velum

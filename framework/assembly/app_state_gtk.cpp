/*
 * Makes and tracks the GTK windows of an application. create_window builds each WebviewWindow on
 * one web context, made lazily by shared_web_context, wires its page requests and a destroy watch,
 * and files it in the registry under its label. The watch later calls forget_window, which removes
 * the window and quits the main loop once none is left. The Core is built last, with this object
 * as its window host. The navigate, show and focus overrides find a window by label through
 * on_window.
 */
#include "assembly/app_state.hpp"
#include "assets/scheme_gtk.hpp"
#include "ipc/invoke_key.hpp"
#include "window/website_data.hpp"

namespace velum::detail {
namespace {

// One per window, kept on the heap and owned by the destroy signal's connection, which frees it
// through free_watch.
struct DestroyWatch {
    std::weak_ptr<AppState> state;
    std::string label;
};

void on_window_destroy(GtkWidget*, gpointer data) noexcept {
    const auto& watch = *static_cast<const DestroyWatch*>(data);
    // The weak reference means a window destroyed after the application state is gone does
    // nothing.
    if (const auto state = watch.state.lock()) {
        state->forget_window(watch.label);
    }
}

void free_watch(gpointer data, GClosure*) noexcept {
    delete static_cast<DestroyWatch*>(data);
}

} // namespace

AppState::AppState(Context app_context, InvokeHandler handler)
    : invoke_handler_(std::move(handler)), invoke_key_(make_invoke_key()),
      core_(std::move(app_context), *this) {}

void AppState::forget_window(const std::string& label) {
    // Released here, outside the registry's lock; the window is already being destroyed.
    const auto window = windows_->take(label);
    // Quits only when a window was actually removed, so an unknown label does nothing.
    if (window && windows_->empty()) {
        g_main_loop_quit(core_.loop.get());
    }
}

WebKitWebContext* AppState::shared_web_context() {
    if (!web_context_) {
        // Made once, at the first window; its data folders follow the configured application
        // identifier.
        web_context_ = make_web_context(website_data_folders(core_.context.config.identifier));
        register_page_request_scheme(web_context_.get(), weak_from_this());
        // Every web view shares this context, so each one can load the local pages.
        if (core_.context.assets) {
            register_asset_scheme(web_context_.get(), core_.context.assets);
        }
    }
    return web_context_.get();
}

std::expected<void, WindowError> AppState::create_window(const WindowConfig& config) {
    // Checked before anything is built, so a repeated label leaves no half-made window behind.
    if (windows_->contains(config.label)) {
        return std::unexpected(WindowError::duplicate_label);
    }
    // velum's own page scripts run before the window's, which run in the page's world.
    auto scripts = framework_page_scripts(invoke_key_, core_.context);
    for (const std::string& source : config.initialization_scripts) {
        scripts.push_back({source, {}});
    }
    auto window = std::make_unique<WebviewWindow>(shared_web_context(), config, scripts,
                                                  core_.context.window_icon);
    // Set before the loop runs again, so no asset request of this web view goes without it.
    set_asset_window_origin(window->web_view(), config.url.href());
    connect_page_requests(window->web_view(), weak_from_this(), config.label);
    g_signal_connect_data(window->gtk_window(), "destroy", G_CALLBACK(on_window_destroy),
                          new DestroyWatch{weak_from_this(), config.label}, free_watch,
                          GConnectFlags{});
    // Inserted last, after every connection is made, so the registry holds only fully wired
    // windows.
    windows_->insert(config.label, std::move(window));
    return {};
}

bool AppState::has_window(std::string_view label) const {
    return windows_->contains(label);
}

WebKitWebView* AppState::web_view(std::string_view label) const {
    const auto* window = windows_->find(label);
    return window != nullptr ? window->web_view() : nullptr;
}

bool AppState::navigate(std::string_view label, const std::string& href) {
    return on_window(label, [&](WebviewWindow& window) { window.navigate(href); });
}

bool AppState::show(std::string_view label) {
    return on_window(label, [](WebviewWindow& window) { window.show(); });
}

bool AppState::focus(std::string_view label) {
    return on_window(label, [](WebviewWindow& window) { window.focus(); });
}

BridgeTargets AppState::bridge_targets() const {
    return detail::bridge_targets(invoke_key_, core_.components, invoke_handler_, core_.context);
}

} // namespace velum::detail

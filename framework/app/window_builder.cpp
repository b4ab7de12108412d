/*
 * Collects a WindowConfig through chained setters and creates its window on the main thread. build
 * hands the config to create_window, which asks the Core's window host to make the window and
 * returns a Window handle carrying the label.
 */
#include "app/window_builder.hpp"

#include "app/core.hpp"

namespace velum {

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
    // Appended, so the scripts keep the order of the calls.
    config_.initialization_scripts.push_back(std::move(script));
    return *this;
}

// const, so the same builder can be built more than once; the host then decides what happens to
// the repeated label.
std::expected<Window, WindowError> WindowBuilder::build() const {
    return create_window(app_, config_);
}

std::expected<Window, WindowError> create_window(const AppHandle& app, const WindowConfig& config) {
    if (!app.on_main_thread()) {
        return std::unexpected(WindowError::not_main_thread);
    }
    const auto& core = app.core();
    if (auto created = core->windows.create_window(config); !created) {
        return std::unexpected(created.error());
    }
    // The Window keeps only the core and the label, and finds the window again by label for each
    // operation.
    return Window(core, config.label);
}

} // namespace velum

#pragma once
// Creates a window with one web view, on the main thread.
#include "app/config.hpp"
#include "app/handle.hpp"
#include "app/window.hpp"
#include "app/window_error.hpp"
#include "url/url.hpp"

#include <expected>
#include <string>

namespace velum {

class WindowBuilder {
public:
    // A window labelled `label` whose web view loads the external address `url`.
    WindowBuilder(AppHandle app, std::string label, url::Url url);

    WindowBuilder& title(std::string title);
    // Logical pixels.
    WindowBuilder& inner_size(double width, double height);
    WindowBuilder& min_inner_size(double width, double height);
    WindowBuilder& center();
    WindowBuilder& visible(bool visible);
    // Runs in the main frame only, at document start, after the scripts added before it.
    WindowBuilder& initialization_script(std::string script);

    std::expected<Window, WindowError> build() const;

private:
    AppHandle app_;
    WindowConfig config_;
};

// Creates the window that `config` describes.
std::expected<Window, WindowError> create_window(const AppHandle& app, const WindowConfig& config);

} // namespace velum

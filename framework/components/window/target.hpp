#pragma once
// The window that a window or web view command is about: the one named by its optional "label"
// argument, else the one that sent it. Each window holds one web view of the same label. Main
// thread only.
#include "app/invoke.hpp"
#include "window/webview_window.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace velum::detail {
struct AppState;
}

namespace velum::window {

struct Target {
    detail::WebviewWindow& window;
    detail::AppState& app;
};

enum class Named : std::uint8_t { window, webview };

std::expected<Target, std::string>
requested_target(const Invoke& request, const std::weak_ptr<detail::AppState>& app, Named named);

} // namespace velum::window

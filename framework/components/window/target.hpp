#pragma once
// The window that a window or web view command is about: the one named by its optional "label"
// argument, else the one that sent it. Each window holds one web view of the same label. Main
// thread only.
#include "app/invoke.hpp"
#include "window/window_registry.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace velum::window {

// The subject of the window and web view commands: the application's windows, held weakly, as
// the application owns its components.
using WeakWindows = std::weak_ptr<detail::WindowRegistry>;

struct Target {
    detail::WebviewWindow& window;
};

enum class Named : std::uint8_t { window, webview };

std::expected<Target, std::string> requested_target(const Invoke& request, const WeakWindows& app,
                                                    Named named);

} // namespace velum::window

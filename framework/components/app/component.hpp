#pragma once
// The "app" component: the application's name, version, identifier and kind of bundle, and the
// page handlers registered for app-level events.
#include "app/component.hpp"
#include "window/window_registry.hpp"

#include <memory>

namespace velum::app {

// What "bundle_type" answers inside an AppImage, which announces itself in APPIMAGE. Installed
// any other way the program cannot tell a package from a plain copy, so the answer is null.
inline constexpr std::string_view APPIMAGE_BUNDLE = "appimage";

std::unique_ptr<Component> component(std::weak_ptr<detail::WindowRegistry> windows);

} // namespace velum::app

#pragma once
// The components that every application has, before those that the application adds.
#include "components/component.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace velum {

// The internal channel component; always added right after the core components.
inline constexpr std::string_view CHANNEL_COMPONENT = "__VELUM_CHANNEL__";

// path, event, window, webview, app, resources, image and menu, in the order they are added.
std::vector<std::unique_ptr<Component>> core_components();

std::unique_ptr<Component> channel_component();

} // namespace velum

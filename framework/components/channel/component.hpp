#pragma once
// The "__VELUM_CHANNEL__" component: messages queued for a page's channels, fetched by the page.
#include "app/component.hpp"

#include <memory>
#include <string_view>

namespace velum::channel {

inline constexpr std::string_view CHANNEL_COMPONENT = "__VELUM_CHANNEL__";

std::unique_ptr<Component> component();

} // namespace velum::channel

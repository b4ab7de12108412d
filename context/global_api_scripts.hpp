#pragma once
// The global API scripts: velum's page API, then the deep-link component's page API.
#include <optional>
#include <span>
#include <string_view>

namespace mirvex {

std::optional<std::span<const std::string_view>> global_api_scripts();

} // namespace mirvex

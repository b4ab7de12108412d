#include "context/global_api_scripts.hpp"

namespace mirvex {

std::optional<std::span<const std::string_view>> global_api_scripts() {
    return std::nullopt;
}

} // namespace mirvex

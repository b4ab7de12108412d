#pragma once
// The fatal error of a start whose application could not be built: this text, ": " and the
// framework's error. Both halves of the start raise it.
#include <string_view>

namespace mirvex {

inline constexpr std::string_view BUILD_FAILED = "error while running mirvex";

} // namespace mirvex

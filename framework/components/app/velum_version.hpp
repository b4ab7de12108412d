#pragma once
#include <string_view>

namespace velum {

// velum's own release, which moves apart from the application's version.
inline constexpr std::string_view VELUM_VERSION = "0.1.0";

} // namespace velum

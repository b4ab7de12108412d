#pragma once
// The package info: name, version and descriptive texts of the program.
#include "app/context.hpp"

#include <source_location>
#include <string_view>

namespace mirvex {

inline constexpr std::string_view AUTHORS = "mirvex";
inline constexpr std::string_view SOURCE_PACKAGE_NAME = "mirvex-desktop";

// A version text that does not parse is a fatal error whose report names `site`.
velum::PackageInfo package_info(std::source_location site);

} // namespace mirvex

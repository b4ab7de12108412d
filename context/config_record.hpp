#pragma once
// The configuration record: the product's identity and the few settings it makes; everything
// else keeps velum's defaults.
#include "app/config.hpp"

#include <array>
#include <source_location>
#include <string_view>

namespace mirvex {

inline constexpr std::string_view PRODUCT_NAME = "mirvex";
inline constexpr std::string_view VERSION = "0.1.0";
inline constexpr std::string_view CONTENT_ROOT = "../public";
inline constexpr std::string_view DEEP_LINK_SCHEME = "mirvex";
inline constexpr std::array<std::string_view, 6> BUNDLE_ICONS = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
    "icons/icon.icns", "icons/icon.ico",    "icons/icon.png"};

// A failed conversion of a compiled-in constant is a fatal error whose report names `site`.
velum::Config config_record(std::source_location site);

} // namespace mirvex

#pragma once
// The application context: everything an application compiles in for the framework, handed
// over once when the application is built and kept until the process ends.
#include "app/config.hpp"
#include "app/semver.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velum {

// Defined by the asset room: answers the asset protocol's look-ups.
class AssetProvider;
// Defined by the access check: the permission catalogue with the resolved access record.
class AccessState;

// Raw pixels, four bytes per pixel (red, green, blue, alpha, not premultiplied), rows from top
// to bottom; the bytes live in static data.
struct Icon {
    std::span<const std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct PackageInfo {
    std::string name;
    Version version;
    std::string_view authors;
    std::string_view description;
    std::string_view source_package_name;
};

struct Context {
    Config config;
    std::shared_ptr<const AssetProvider> assets;
    // Given to every window that sets no icon of its own.
    std::optional<Icon> window_icon;
    std::optional<std::span<const std::uint8_t>> app_icon;
    PackageInfo package_info;
    std::shared_ptr<AccessState> access;
    // Added to the main frame of every web view, after the framework's own page scripts.
    std::optional<std::span<const std::string_view>> global_api_scripts;
};

} // namespace velum

#pragma once
// The catalogue's constant tables. A component's manifest offers two permissions per command,
// "allow-" and "deny-" + the command with "-" for "_"; its default set holds the allow-
// permissions of `default_commands`, in that order.
#include <span>
#include <string_view>

namespace mirvex {

struct ManifestData {
    std::string_view key;
    // In byte order.
    std::span<const std::string_view> commands;
    std::span<const std::string_view> default_commands;
};

inline constexpr std::string_view CORE_MANIFEST_KEY = "core";

// The default set of "core": references to the core components' default sets.
extern const std::span<const std::string_view> CORE_DEFAULT_SET;

// Every manifest but "core", in byte order of the keys.
extern const std::span<const ManifestData> COMPONENT_MANIFESTS;

} // namespace mirvex

#pragma once
// Semantic versions (semver.org, version 2.0.0): major.minor.patch, then optional pre-release
// and build identifiers.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velum {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;
    std::vector<std::string> build;

    // The version as text, e.g. "0.1.0" or "1.0.0-rc.1+build.5".
    std::string text() const;
    bool operator==(const Version&) const = default;
};

enum class VersionError : std::uint8_t {
    missing_part,      // fewer than three numbers, or a dot with nothing after it
    leading_zero,      // a number other than 0 that starts with 0
    too_large,         // a number beyond 64 bits
    invalid_character, // a character that no part of a version may hold
    empty_identifier,  // an empty pre-release or build identifier
};

std::expected<Version, VersionError> parse_version(std::string_view text);

std::string_view describe(VersionError error) noexcept;

} // namespace velum

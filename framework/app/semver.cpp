/*
 * Parses semantic version text into a Version and prints one back. parse_version reads three
 * dot-separated numbers with read_number, each consuming its digits from the front of a shrinking
 * view. It then splits the remainder at the first '+' into a '-'-led pre-release part and a build
 * part, and hands each to read_identifiers. The first problem found ends the parse with a
 * VersionError, which describe turns into a sentence, and text reverses the parse, so
 * "1.0.0-rc.1+build.5" comes back unchanged.
 */
#include "app/semver.hpp"

#include <limits>

namespace velum {
namespace {

bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}

bool is_identifier_character(char c) noexcept {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Reads one of the three numbers and the digits it consumed from the front of `rest`.
std::expected<std::uint64_t, VersionError> read_number(std::string_view& rest) {
    std::size_t length = 0;
    while (length < rest.size() && is_digit(rest[length])) {
        ++length;
    }
    if (length == 0) {
        return std::unexpected(VersionError::missing_part);
    }
    // A lone "0" passes, but "01" and "00" are refused.
    if (length > 1 && rest[0] == '0') {
        return std::unexpected(VersionError::leading_zero);
    }
    std::uint64_t value = 0;
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    for (const char c : rest.substr(0, length)) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying: value * 10 + digit fits only while value <= (max
        // - digit) / 10. With max 18446744073709551615 and value 1844674407370955161, digit 5
        // still fits exactly, but digit 6 gives a bound of 1844674407370955160, so too_large.
        if (value > (max - digit) / 10) {
            return std::unexpected(VersionError::too_large);
        }
        value = value * 10 + digit;
    }
    rest.remove_prefix(length);
    return value;
}

// Splits dot-separated identifiers; numeric pre-release identifiers may not have leading zeros.
std::expected<std::vector<std::string>, VersionError> read_identifiers(std::string_view text,
                                                                       bool numeric_rule) {
    std::vector<std::string> identifiers;
    while (true) {
        // When there is no dot, find gives npos and substr then takes the rest, so the last
        // identifier needs no special case.
        const std::size_t dot = text.find('.');
        const std::string_view identifier = text.substr(0, dot);
        // Catches a leading or trailing dot or two dots in a row: "rc..1" and "rc." both give
        // empty_identifier.
        if (identifier.empty()) {
            return std::unexpected(VersionError::empty_identifier);
        }
        bool numeric = true;
        for (const char c : identifier) {
            if (!is_identifier_character(c)) {
                return std::unexpected(VersionError::invalid_character);
            }
            numeric = numeric && is_digit(c);
        }
        // numeric_rule is true only for the pre-release part, so build identifiers such as "001"
        // are kept as written.
        if (numeric_rule && numeric && identifier.size() > 1 && identifier[0] == '0') {
            return std::unexpected(VersionError::leading_zero);
        }
        identifiers.emplace_back(identifier);
        if (dot == std::string_view::npos) {
            return identifiers;
        }
        text.remove_prefix(dot + 1);
    }
}

} // namespace

std::expected<Version, VersionError> parse_version(std::string_view text) {
    Version version;
    std::uint64_t* const numbers[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            // Each number after the first must follow a dot: "1.2" ends with missing_part and
            // "1.2x" with invalid_character. "1..2" gets past this check but reaches read_number
            // with no digits, which also gives missing_part.
            if (text.empty() || text[0] != '.') {
                return std::unexpected(text.empty() ? VersionError::missing_part
                                                    : VersionError::invalid_character);
            }
            text.remove_prefix(1);
        }
        auto number = read_number(text);
        if (!number) {
            return std::unexpected(number.error());
        }
        *numbers[i] = *number;
    }
    // The pre-release runs up to the first '+', so a tail led by anything else, as in "1.2.3x", is
    // invalid_character. "1.2.3-" and "1.2.3+" pass empty text to read_identifiers and get
    // empty_identifier.
    const std::size_t plus = text.find('+');
    std::string_view pre = text.substr(0, plus);
    if (!pre.empty()) {
        if (pre[0] != '-') {
            return std::unexpected(VersionError::invalid_character);
        }
        auto identifiers = read_identifiers(pre.substr(1), true);
        if (!identifiers) {
            return std::unexpected(identifiers.error());
        }
        version.pre_release = std::move(*identifiers);
    }
    if (plus != std::string_view::npos) {
        auto identifiers = read_identifiers(text.substr(plus + 1), false);
        if (!identifiers) {
            return std::unexpected(identifiers.error());
        }
        version.build = std::move(*identifiers);
    }
    return version;
}

std::string Version::text() const {
    std::string out =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    for (std::size_t i = 0; i < pre_release.size(); ++i) {
        out += (i == 0 ? "-" : ".") + pre_release[i];
    }
    for (std::size_t i = 0; i < build.size(); ++i) {
        out += (i == 0 ? "+" : ".") + build[i];
    }
    return out;
}

std::string_view describe(VersionError error) noexcept {
    switch (error) {
    case VersionError::missing_part:
        return "a version needs major, minor and patch numbers";
    case VersionError::leading_zero:
        return "a version number may not start with a zero";
    case VersionError::too_large:
        return "a version number does not fit in 64 bits";
    case VersionError::invalid_character:
        return "a version holds a character that no part of it may hold";
    case VersionError::empty_identifier:
        return "a version identifier is empty";
    }
    // Reached only by a value outside the enumerators named in the switch.
    return "invalid version";
}

} // namespace velum

#pragma once
// The part list of one pattern component, and its options.
// https://urlpattern.spec.whatwg.org/#part
#include "url/pattern_error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velum::url {

// https://urlpattern.spec.whatwg.org/#part-type
enum class PartType : std::uint8_t { fixed_text, regexp, segment_wildcard, full_wildcard };

// https://urlpattern.spec.whatwg.org/#part-modifier
enum class PartModifier : std::uint8_t { none, optional, zero_or_more, one_or_more };

struct Part {
    PartType type = PartType::fixed_text;
    PartModifier modifier = PartModifier::none;
    std::string value; // the fixed text, or the regular expression of a "regexp" part
    std::string name;
    std::string prefix;
    std::string suffix;

    bool operator==(const Part&) const = default;
};

// https://urlpattern.spec.whatwg.org/#options
// The delimiter and prefix code points are "" or one ASCII character.
struct PartOptions {
    std::string_view delimiter;
    std::string_view prefix;
    bool ignore_case = false;
};

// https://urlpattern.spec.whatwg.org/#default-options
inline constexpr PartOptions DEFAULT_PART_OPTIONS{};
// https://urlpattern.spec.whatwg.org/#hostname-options
inline constexpr PartOptions HOSTNAME_PART_OPTIONS{".", "", false};
// https://urlpattern.spec.whatwg.org/#pathname-options
inline constexpr PartOptions PATHNAME_PART_OPTIONS{"/", "/", false};

// https://urlpattern.spec.whatwg.org/#encoding-callback
using EncodingCallback = std::expected<std::string, PatternError> (*)(std::string_view);

// https://urlpattern.spec.whatwg.org/#full-wildcard-regexp-value
inline constexpr std::string_view FULL_WILDCARD_REGEXP_VALUE = ".*";

} // namespace velum::url

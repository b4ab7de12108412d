#pragma once
#include <cstdint>
#include <string_view>

namespace velum::url {

// Why a URL pattern could not be built. Testing a URL never fails: an input that cannot be
// parsed or canonicalised simply does not match.
enum class PatternError : std::uint8_t {
    invalid_token,        // the strict tokenizer met a character it cannot use
    unexpected_token,     // a token the pattern grammar does not allow at that place
    duplicate_group_name, // two groups of one component share a name
    invalid_regexp,       // a regular expression group that the engine refuses
    invalid_component,    // a fixed part that its component's canonicaliser refuses
    missing_protocol,     // a constructor string without a scheme and without a base URL
    invalid_base_url,     // the base URL does not parse
};

// The error's diagnostic form, a short English sentence without a final full stop.
std::string_view describe(PatternError error) noexcept;

} // namespace velum::url

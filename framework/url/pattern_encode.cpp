#include "url/pattern_encode.hpp"

#include "url/canonicalize.hpp"

namespace velum::url::pattern_encode {
namespace {

std::expected<std::string, PatternError>
as_pattern_result(std::expected<std::string, ParseError> result) {
    if (!result) {
        return std::unexpected(PatternError::invalid_component);
    }
    return std::move(*result);
}

bool is_ascii_hex_digit(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::expected<std::string, PatternError> protocol(std::string_view value) {
    return as_pattern_result(canonicalize_protocol(value));
}

std::expected<std::string, PatternError> username(std::string_view value) {
    return canonicalize_username(value);
}

std::expected<std::string, PatternError> password(std::string_view value) {
    return canonicalize_password(value);
}

std::expected<std::string, PatternError> hostname(std::string_view value) {
    return as_pattern_result(canonicalize_hostname(value));
}

std::expected<std::string, PatternError> ipv6_hostname(std::string_view value) {
    // 1. Let result be the empty string.
    std::string result;
    result.reserve(value.size());
    // 2. For each code point in value interpreted as a list of code points:
    for (const char c : value) {
        // 1. If all of the following are true: code point is not an ASCII hex digit; code
        //    point is not "["; code point is not "]"; and code point is not ":", then throw a
        //    TypeError.
        if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') {
            return std::unexpected(PatternError::invalid_component);
        }
        // 2. Append the result of running ASCII lowercase given code point to the end of
        //    result.
        result += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    // 3. Return result.
    return result;
}

std::expected<std::string, PatternError> port(std::string_view value) {
    return as_pattern_result(canonicalize_port(value));
}

std::expected<std::string, PatternError> pathname(std::string_view value) {
    return as_pattern_result(canonicalize_pathname(value));
}

std::expected<std::string, PatternError> opaque_pathname(std::string_view value) {
    return as_pattern_result(canonicalize_opaque_pathname(value));
}

std::expected<std::string, PatternError> search(std::string_view value) {
    return as_pattern_result(canonicalize_search(value));
}

std::expected<std::string, PatternError> hash(std::string_view value) {
    return as_pattern_result(canonicalize_hash(value));
}

} // namespace velum::url::pattern_encode

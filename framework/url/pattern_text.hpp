#pragma once
// Code point helpers of the URL pattern code. Patterns and inputs are UTF-8; the standard reads
// them as sequences of scalar values, so invalid sequences become U+FFFD once, at the edge, and
// every later step may decode without checks.
#include <cstddef>
#include <string>
#include <string_view>

namespace velum::url::pattern_text {

struct CodePoint {
    char32_t value;
    std::size_t length; // bytes of its UTF-8 form
};

// The input with each maximal invalid UTF-8 subsequence replaced by U+FFFD.
std::string to_scalar_values(std::string_view input);

bool is_valid_utf8(std::string_view input) noexcept;

// Decodes the code point at byte offset `index` of valid UTF-8.
CodePoint decode(std::string_view input, std::size_t index) noexcept;

void append_utf8(std::string& output, char32_t code_point);

// https://urlpattern.spec.whatwg.org/#is-a-valid-name-code-point
bool is_valid_name_code_point(char32_t code_point, bool first) noexcept;

} // namespace velum::url::pattern_text

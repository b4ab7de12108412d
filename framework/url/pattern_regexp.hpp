#pragma once
// The standard compiles each component's regular expression as an ECMAScript RegExp with the
// "v" flag. PCRE2 reads a different dialect, so the expression is rewritten first: escapes and
// "." take their ECMAScript meaning (\d, \w, \b are ASCII; \s is the ECMAScript white space
// set), class set operations become look-ahead tests, and what the "v" flag forbids is refused
// instead of being read with a PCRE2 meaning.
#include "url/pattern_error.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velum::url {

struct PcreRegexp {
    std::string source;
    // The capture numbers of the groups that the standard's generator made, in order. Only
    // named groups (which the pattern's own regular expressions may hold) fill the gaps.
    std::vector<std::uint32_t> group_numbers;
};

// `ecmascript` must be valid UTF-8.
std::expected<PcreRegexp, PatternError> translate_regexp(std::string_view ecmascript);

} // namespace velum::url

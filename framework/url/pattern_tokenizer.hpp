#pragma once
// https://urlpattern.spec.whatwg.org/#tokenizing
#include "url/pattern_error.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

namespace velum::url {

// https://urlpattern.spec.whatwg.org/#token-type
enum class TokenType : std::uint8_t {
    open,           // "{"
    close,          // "}"
    regexp,         // "(" ... ")", the value without the parentheses
    name,           // ":" and a name, the value without the colon
    character,      // any other code point, taken literally
    escaped_char,   // "\" and the code point after it, the value without the backslash
    other_modifier, // "?" or "+"
    asterisk,       // "*"
    end,            // the end of the input
    invalid_char,   // a code point the lenient policy let through
};

struct Token {
    TokenType type;
    std::size_t index; // byte offset in the input where the token starts
    std::string_view value;
};

// https://urlpattern.spec.whatwg.org/#tokenize-policy
enum class TokenizePolicy : std::uint8_t { strict, lenient };

// https://urlpattern.spec.whatwg.org/#tokenize
// `input` must be valid UTF-8; the tokens' values view it.
std::expected<std::vector<Token>, PatternError> tokenize(std::string_view input,
                                                         TokenizePolicy policy);

} // namespace velum::url

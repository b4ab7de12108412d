#pragma once
// https://urlpattern.spec.whatwg.org/#constructor-string-parsing
#include "url/pattern_error.hpp"
#include "url/pattern_init.hpp"

#include <expected>
#include <string_view>

namespace velum::url {

// https://urlpattern.spec.whatwg.org/#parse-a-constructor-string
// Splits a pattern such as "https://*.example.com/a/:id" into its components, each still in
// pattern syntax. `input` must be valid UTF-8.
std::expected<PatternInit, PatternError> parse_constructor_string(std::string_view input);

} // namespace velum::url

#pragma once
// https://urlpattern.spec.whatwg.org/#parsing-patterns
#include "url/pattern_error.hpp"
#include "url/pattern_parts.hpp"

#include <expected>
#include <string_view>
#include <vector>

namespace velum::url {

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string
// `input` must be valid UTF-8.
std::expected<std::vector<Part>, PatternError>
parse_pattern_string(std::string_view input, const PartOptions& options, EncodingCallback encode);

} // namespace velum::url

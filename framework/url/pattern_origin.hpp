#pragma once
// Remote origins of the command access table: a URL pattern written as a constructor string
// such as "https://example.com" or "https://example.com/*", compiled so that a bare origin
// admits every path, query and fragment on it.
#include "url/pattern.hpp"

#include <expected>
#include <string_view>

namespace velum::url {

// Compiles `text` as a constructor string with no base URL, case-sensitively, and then:
// a host without a port admits only URLs without an explicit port; a query or fragment that is
// absent or empty admits any; a path that is absent, empty or "/" admits any; components the
// text does not name admit any.
std::expected<Pattern, PatternError> compile_origin_pattern(std::string_view text);

} // namespace velum::url

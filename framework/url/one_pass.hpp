#pragma once
// The parser's one-pass path. Most URLs are plain: "scheme://host", maybe a port, then a path,
// a query and a fragment that need neither escaping nor rewriting. Such a URL's href is the
// input with its scheme (and a special URL's host) lower-cased and its port in canonical form,
// so it is written straight into the URL's buffer, without building the URL record and
// serialising it.
#include "url/url.hpp"

#include <optional>
#include <string_view>

namespace velum::url {

// The URL that `input` parses to when it has the plain form, which the full parser gives too;
// nullopt leaves every other input to the full parser. An input that starts with a scheme and
// "//" and a host parses the same against any base, so no base is asked for.
std::optional<Url> parse_one_pass(std::string_view input);

} // namespace velum::url

#pragma once
// The encoding callbacks of the eight components: the URL Standard's canonicalisers in the form
// that the pattern parser calls, every failure turned into a pattern error.
#include "url/pattern_error.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace velum::url::pattern_encode {

// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
std::expected<std::string, PatternError> protocol(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-username
std::expected<std::string, PatternError> username(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-password
std::expected<std::string, PatternError> password(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
std::expected<std::string, PatternError> hostname(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-an-ipv6-hostname
std::expected<std::string, PatternError> ipv6_hostname(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
std::expected<std::string, PatternError> port(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
std::expected<std::string, PatternError> pathname(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
std::expected<std::string, PatternError> opaque_pathname(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-search
std::expected<std::string, PatternError> search(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
std::expected<std::string, PatternError> hash(std::string_view value);

} // namespace velum::url::pattern_encode

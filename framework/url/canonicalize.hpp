#pragma once
// The URL Pattern Standard canonicalises each component of a pattern by running the URL
// Standard's basic URL parser on a dummy URL with a state override. These entry points keep the
// URL parser's internals out of the pattern code. Each takes a component value as the pattern
// code holds it (no "?" before a search, no "#" before a hash) and returns it canonicalised, or
// the parser's failure.
#include "url/error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace velum::url {

// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
std::expected<std::string, ParseError> canonicalize_protocol(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-username
std::string canonicalize_username(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-password
std::string canonicalize_password(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
std::expected<std::string, ParseError>
canonicalize_hostname(std::string_view value, std::optional<std::string_view> protocol = {});
// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
std::expected<std::string, ParseError>
canonicalize_port(std::string_view value, std::optional<std::string_view> protocol = {});
// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
std::expected<std::string, ParseError> canonicalize_pathname(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
std::expected<std::string, ParseError> canonicalize_opaque_pathname(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-search
std::expected<std::string, ParseError> canonicalize_search(std::string_view value);
// https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
std::expected<std::string, ParseError> canonicalize_hash(std::string_view value);

// https://url.spec.whatwg.org/#special-scheme. The parser asks this often; the length picks
// the candidates.
inline bool is_special_scheme(std::string_view scheme) noexcept {
    switch (scheme.size()) {
    case 2:
        return scheme == "ws";
    case 3:
        return scheme == "ftp" || scheme == "wss";
    case 4:
        return scheme == "http" || scheme == "file";
    case 5:
        return scheme == "https";
    default:
        return false;
    }
}

// https://url.spec.whatwg.org/#default-port
inline std::optional<std::uint16_t> default_port(std::string_view scheme) noexcept {
    switch (scheme.size()) {
    case 2:
        return scheme == "ws" ? std::optional<std::uint16_t>{80} : std::nullopt;
    case 3:
        if (scheme == "ftp") {
            return 21;
        }
        return scheme == "wss" ? std::optional<std::uint16_t>{443} : std::nullopt;
    case 4:
        return scheme == "http" ? std::optional<std::uint16_t>{80} : std::nullopt;
    case 5:
        return scheme == "https" ? std::optional<std::uint16_t>{443} : std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace velum::url

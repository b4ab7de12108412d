/*
 * Maps each ParseError to the short diagnostic sentence that describe returns for it.
 */
#include "url/error.hpp"

namespace velum::url {

std::string_view describe(ParseError error) noexcept {
    switch (error) {
    case ParseError::missing_scheme_non_relative_url:
        return "relative URL without a base";
    case ParseError::invalid_host:
        return "invalid host";
    case ParseError::invalid_domain:
        return "invalid international domain name";
    case ParseError::invalid_ipv4:
        return "invalid IPv4 address";
    case ParseError::invalid_ipv6:
        return "invalid IPv6 address";
    case ParseError::invalid_port:
        return "invalid port number";
    case ParseError::too_long:
        return "URL too long";
    case ParseError::invalid_scheme:
        return "invalid scheme";
    case ParseError::state_override_failure:
        return "value not accepted for this component";
    }
    // The switch names every enumerator, so this is reached only for a value outside them, such as
    // one cast from an integer.
    return "invalid URL";
}

} // namespace velum::url

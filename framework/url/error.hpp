#pragma once
#include <cstdint>
#include <string_view>

namespace velum::url {

// Why the URL parser gave up. Only failures are errors; the standard's validation errors that
// do not stop parsing are not reported.
enum class ParseError : std::uint8_t {
    missing_scheme_non_relative_url, // a relative reference with no usable base
    invalid_host,                    // forbidden code point, missing or empty host
    invalid_domain,                  // IDNA (UTS 46) rejected the domain
    invalid_ipv4,
    invalid_ipv6,
    invalid_port,
    too_long,               // input beyond what offsets can hold
    invalid_scheme,         // a state override with an unusable scheme
    state_override_failure, // a state override that the standard refuses
};

// The error's diagnostic form, a short English sentence without a final full stop.
std::string_view describe(ParseError error) noexcept;

} // namespace velum::url

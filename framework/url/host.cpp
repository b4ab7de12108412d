#include "url/host.hpp"

#include "url/chars.hpp"
#include "url/percent_encoding.hpp"

#include <algorithm>

namespace velum::url {
namespace {

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::expected<void, ParseError> parse_opaque_host(std::string_view input, std::pmr::string& out) {
    // Step 1: a forbidden host code point fails the host.
    if (std::ranges::any_of(input, chars::is_forbidden_host)) {
        return std::unexpected(ParseError::invalid_host);
    }
    // Step 3: return input, UTF-8 percent-encoded with the C0 control percent-encode set.
    out.clear();
    percent_encode_append(out, input, EncodeSet::c0_control);
    return {};
}

} // namespace

std::expected<void, ParseError> parse_host(std::string_view input, bool is_opaque,
                                           std::pmr::string& out) {
    // https://url.spec.whatwg.org/#concept-host-parser, step 1: an IPv6 address in brackets.
    if (input.starts_with('[')) {
        if (!input.ends_with(']') || input.size() < 2) {
            return std::unexpected(ParseError::invalid_ipv6);
        }
        Ipv6Address address{};
        if (auto parsed = parse_ipv6(input.substr(1, input.size() - 2), address); !parsed) {
            return parsed;
        }
        out = serialize_ipv6(address);
        return {};
    }
    // Step 2: hosts of non-special URLs are opaque.
    if (is_opaque) {
        return parse_opaque_host(input, out);
    }
    // Step 4: percent-decode, then read as UTF-8 (invalid bytes become U+FFFD in IDNA).
    const bool has_escape = input.find('%') != std::string_view::npos;
    const std::string decoded = has_escape ? percent_decode(input) : std::string{};
    // Step 5-6: domain to ASCII.
    if (auto ascii = domain_to_ascii(has_escape ? std::string_view{decoded} : input, out); !ascii) {
        return ascii;
    }
    // Step 7: a domain whose last label is a number must be an IPv4 address.
    if (ends_in_a_number(out)) {
        const auto address = parse_ipv4(out);
        if (!address) {
            return std::unexpected(address.error());
        }
        out = serialize_ipv4(*address);
    }
    return {};
}

} // namespace velum::url

#pragma once
// The URL Standard's host parser and host serializer. The result is the host already
// serialised (https://url.spec.whatwg.org/#concept-host-serializer): a lower-case ASCII domain,
// a dotted IPv4 address, a bracketed IPv6 address, or an opaque host.
#include "url/error.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <memory_resource>
#include <string>
#include <string_view>

namespace velum::url {

// https://url.spec.whatwg.org/#concept-host-parser, into `out`, whose memory the result
// keeps using; after a failure `out` holds nothing useful.
std::expected<void, ParseError> parse_host(std::string_view input, bool is_opaque,
                                           std::pmr::string& out);

// https://url.spec.whatwg.org/#concept-domain-to-ascii with beStrict false, into `out`.
std::expected<void, ParseError> domain_to_ascii(std::string_view domain, std::pmr::string& out);

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) noexcept;

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::expected<std::uint32_t, ParseError> parse_ipv4(std::string_view input) noexcept;
// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t address);

using Ipv6Address = std::array<std::uint16_t, 8>;
// https://url.spec.whatwg.org/#concept-ipv6-parser
std::expected<void, ParseError> parse_ipv6(std::string_view input, Ipv6Address& address) noexcept;
// https://url.spec.whatwg.org/#concept-ipv6-serializer, with the brackets of the host serializer.
std::string serialize_ipv6(const Ipv6Address& address);

} // namespace velum::url

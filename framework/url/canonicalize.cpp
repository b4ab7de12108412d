// The URL Pattern Standard's component canonicalisers, each a run of the basic URL parser on a
// dummy URL with a state override. https://urlpattern.spec.whatwg.org/#canon-encoding-callbacks
#include "url/canonicalize.hpp"

#include "url/parser.hpp"
#include "url/percent_encoding.hpp"
#include "url/record.hpp"

#include <charconv>

namespace velum::url {
namespace {

UrlRecord dummy_url(std::optional<std::string_view> protocol) {
    UrlRecord dummy;
    if (protocol) {
        dummy.scheme = *protocol;
    }
    return dummy;
}

// https://urlpattern.spec.whatwg.org/#create-a-dummy-url: the URL that "https://dummy.invalid/"
// parses to. A hostname without a protocol is canonicalised as the host of a special URL: a
// domain, through IDNA.
UrlRecord special_dummy_url(std::optional<std::string_view> protocol) {
    UrlRecord dummy;
    dummy.scheme = protocol.value_or("https");
    dummy.assign(dummy.host, "dummy.invalid");
    dummy.path = "/";
    return dummy;
}

} // namespace

std::expected<std::string, ParseError> canonicalize_protocol(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol: a whole URL with a dummy
    // host, so that special schemes parse too (a scheme state override on the dummy URL would
    // refuse them).
    if (value.empty()) {
        return std::string{};
    }
    std::string input{value};
    input += "://dummy.test";
    UrlRecord dummy;
    if (auto parsed = basic_parse(input, nullptr, dummy, std::nullopt, Given::url); !parsed) {
        return std::unexpected(parsed.error());
    }
    return std::string{dummy.scheme};
}

std::string canonicalize_username(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-username: the username setter's
    // encoding.
    return percent_encode(value, EncodeSet::userinfo);
}

std::string canonicalize_password(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-password
    return percent_encode(value, EncodeSet::userinfo);
}

std::expected<std::string, ParseError>
canonicalize_hostname(std::string_view value, std::optional<std::string_view> protocol) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
    if (value.empty()) {
        return std::string{};
    }
    UrlRecord dummy = special_dummy_url(protocol);
    if (auto parsed = basic_parse(value, nullptr, dummy, State::hostname); !parsed) {
        return std::unexpected(parsed.error());
    }
    return dummy.host ? std::string{*dummy.host} : std::string{};
}

std::expected<std::string, ParseError> canonicalize_port(std::string_view value,
                                                         std::optional<std::string_view> protocol) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-port
    if (value.empty()) {
        return std::string{};
    }
    UrlRecord dummy = dummy_url(protocol);
    if (auto parsed = basic_parse(value, nullptr, dummy, State::port); !parsed) {
        return std::unexpected(parsed.error());
    }
    if (!dummy.port) {
        return std::string{};
    }
    char digits[8];
    const auto result = std::to_chars(digits, digits + sizeof digits, *dummy.port);
    return std::string(digits, result.ptr);
}

std::expected<std::string, ParseError> canonicalize_pathname(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
    if (value.empty()) {
        return std::string{};
    }
    // Steps 2-3: a path without a leading "/" is parsed behind "/-", which is removed again.
    const bool leading_slash = value.starts_with('/');
    std::string input = leading_slash ? std::string{} : std::string{"/-"};
    input += value;
    UrlRecord dummy;
    if (auto parsed = basic_parse(input, nullptr, dummy, State::path_start); !parsed) {
        return std::unexpected(parsed.error());
    }
    std::string result{dummy.path};
    if (!leading_slash) {
        result.erase(0, 2);
    }
    return result;
}

std::expected<std::string, ParseError> canonicalize_opaque_pathname(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
    if (value.empty()) {
        return std::string{};
    }
    UrlRecord dummy;
    dummy.opaque_path = true;
    if (auto parsed = basic_parse(value, nullptr, dummy, State::opaque_path); !parsed) {
        return std::unexpected(parsed.error());
    }
    return std::string{dummy.path};
}

std::expected<std::string, ParseError> canonicalize_search(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-search
    if (value.empty()) {
        return std::string{};
    }
    UrlRecord dummy;
    dummy.assign(dummy.query, "");
    if (auto parsed = basic_parse(value, nullptr, dummy, State::query); !parsed) {
        return std::unexpected(parsed.error());
    }
    return dummy.query ? std::string{*dummy.query} : std::string{};
}

std::expected<std::string, ParseError> canonicalize_hash(std::string_view value) {
    // https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
    if (value.empty()) {
        return std::string{};
    }
    UrlRecord dummy;
    dummy.assign(dummy.fragment, "");
    if (auto parsed = basic_parse(value, nullptr, dummy, State::fragment); !parsed) {
        return std::unexpected(parsed.error());
    }
    return dummy.fragment ? std::string{*dummy.fragment} : std::string{};
}

} // namespace velum::url

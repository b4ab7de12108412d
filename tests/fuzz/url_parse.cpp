// Whatever the input, parsing returns a value; a URL that parses serialises to an href that
// parses again to the same URL. The same holds for the URL resolved against itself and for the
// URL after each setter has been given the input. The one-pass path for plain URLs gives what
// the full parser gives, with and without a base.
#include "url/one_pass.hpp"
#include "url/url.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using velum::url::Url;

void expect_same(const Url& a, const Url& b) {
    if (a.href() != b.href() || a.protocol() != b.protocol() || a.username() != b.username() ||
        a.password() != b.password() || a.host() != b.host() || a.hostname() != b.hostname() ||
        a.port() != b.port() || a.pathname() != b.pathname() || a.search() != b.search() ||
        a.hash() != b.hash() || a.query() != b.query() || a.fragment() != b.fragment() ||
        a.has_host() != b.has_host() || a.has_opaque_path() != b.has_opaque_path() ||
        a.origin() != b.origin()) {
        __builtin_trap();
    }
}

void expect_round_trip(const Url& url) {
    const auto again = velum::url::parse(url.href());
    if (!again) {
        __builtin_trap();
    }
    expect_same(url, *again);
}

// The URL that `parse` gives, by whichever path, is the full parser's, and so is its failure.
void expect_full_parser(std::string_view input, const Url* base) {
    const auto url = velum::url::parse(input, base);
    const auto full = velum::url::parse_full(input, base);
    if (url.has_value() != full.has_value()) {
        __builtin_trap();
    }
    if (url) {
        expect_same(*url, *full);
    } else if (url.error() != full.error()) {
        __builtin_trap();
    }
}

void expect_one_pass_agrees(std::string_view input) {
    const auto fast = velum::url::parse_one_pass(input);
    if (!fast) {
        return;
    }
    const auto full = velum::url::parse_full(input);
    if (!full) {
        __builtin_trap();
    }
    expect_same(*fast, *full);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    expect_one_pass_agrees(input);
    expect_full_parser(input, nullptr);
    const auto url = velum::url::parse(input);
    if (!url) {
        return 0;
    }
    expect_round_trip(*url);

    expect_full_parser(input, &*url);
    if (const auto relative = velum::url::parse(input, &*url)) {
        expect_round_trip(*relative);
    }

    using Setter = void (Url::*)(std::string_view);
    for (const Setter setter : {&Url::set_protocol, &Url::set_username, &Url::set_password,
                                &Url::set_host, &Url::set_hostname, &Url::set_port,
                                &Url::set_pathname, &Url::set_search, &Url::set_hash}) {
        Url changed = *url;
        (changed.*setter)(input);
        expect_round_trip(changed);
    }
    Url queried = *url;
    queried.set_query(input);
    expect_round_trip(queried);
    return 0;
}

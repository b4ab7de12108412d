// The one-pass path for plain URLs against the full parser: on every input here both give the
// same URL, or the same failure. The table says which inputs the one-pass path takes; those it
// must give up on are the ones where a byte, a host or a port needs the full parser's work.
#include "url/one_pass.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace velum::url {
namespace {

// One input for the comparison. The base is parsed by the full parser and given only to parse_full
// and parse, never to parse_one_pass, so only absolute inputs can be marked taken.
struct OnePassCase {
    std::string_view input;
    bool taken; // whether the one-pass path gives the URL itself
    // Empty means no base, and nullptr is then passed.
    std::string_view base = {};
};

// GoogleTest calls this to print a failing parameter, so the failure shows the input quoted and
// its base when there is one.
void PrintTo(const OnePassCase& c, std::ostream* os) {
    *os << '"' << c.input << '"';
    if (!c.base.empty()) {
        *os << " against " << c.base;
    }
}

// Compares every accessor rather than only href, so two URLs that serialise alike but split into
// parts differently, or differ in origin, still fail.
void expect_same(const Url& fast, const Url& full) {
    EXPECT_EQ(fast.href(), full.href());
    EXPECT_EQ(fast.protocol(), full.protocol());
    EXPECT_EQ(fast.username(), full.username());
    EXPECT_EQ(fast.password(), full.password());
    EXPECT_EQ(fast.host(), full.host());
    EXPECT_EQ(fast.hostname(), full.hostname());
    EXPECT_EQ(fast.port(), full.port());
    EXPECT_EQ(fast.port_number(), full.port_number());
    EXPECT_EQ(fast.pathname(), full.pathname());
    EXPECT_EQ(fast.search(), full.search());
    EXPECT_EQ(fast.hash(), full.hash());
    EXPECT_EQ(fast.query(), full.query());
    EXPECT_EQ(fast.fragment(), full.fragment());
    EXPECT_EQ(fast.has_host(), full.has_host());
    EXPECT_EQ(fast.has_opaque_path(), full.has_opaque_path());
    EXPECT_EQ(fast.origin(), full.origin());
}

class OnePass : public ::testing::TestWithParam<OnePassCase> {};

// Checks two rules: the one-pass path takes exactly the inputs marked taken and then matches the
// full parser field for field; and parse agrees with the full parser on success, on the resulting
// URL and on the error itself, whether or not the one-pass path took the input.
TEST_P(OnePass, AgreesWithTheFullParser) {
    const OnePassCase& c = GetParam();
    std::optional<Url> base;
    if (!c.base.empty()) {
        auto parsed_base = parse_full(c.base);
        ASSERT_TRUE(parsed_base);
        base = std::move(*parsed_base);
    }
    const Url* base_url = base ? &*base : nullptr;
    const auto full = parse_full(c.input, base_url);
    // No base is passed here, so x against a base must be given up even though the full parser
    // resolves it.
    const auto fast = parse_one_pass(c.input);
    EXPECT_EQ(fast.has_value(), c.taken);
    if (fast) {
        // A taken input that the full parser rejects is a failure of its own, reported with the
        // full parser's error.
        ASSERT_TRUE(full) << "the full parser fails with " << describe(full.error());
        expect_same(*fast, *full);
    }
    const auto url = parse(c.input, base_url);
    // An ASSERT, so the error comparison below runs only when both sides failed; a success on one
    // side alone stops the test here.
    ASSERT_EQ(url.has_value(), full.has_value());
    if (url) {
        expect_same(*url, *full);
    } else {
        EXPECT_EQ(url.error(), full.error());
    }
}

// The taken inputs cover mixed-case schemes and hosts, a trailing dot on the host, underscores and
// hyphens, ports that are default, zero-padded, zero or empty, and percent escapes including
// malformed ones. They also cover segments like ..x or x.%2e that are not dot segments, ? and #
// repeated after the first, an absolute input with a base it ignores, and non-special schemes with
// numeric-looking, xn-- or double-dot hosts.
INSTANTIATE_TEST_SUITE_P(
    Taken, OnePass,
    ::testing::Values(
        OnePassCase{"https://mirvex.app/pricing/", true},
        OnePassCase{"HTTPS://Www.Mirvex.APP/Chat/A", true}, OnePassCase{"https://mirvex.app", true},
        OnePassCase{"https://mirvex.app?x", true}, OnePassCase{"https://mirvex.app#f", true},
        OnePassCase{"https://mirvex.app/?#", true}, OnePassCase{"https://mirvex.app.", true},
        OnePassCase{"https://a-b_c.example/", true}, OnePassCase{"https://mirvex.app:443/", true},
        OnePassCase{"https://mirvex.app:0443", true}, OnePassCase{"http://mirvex.app:80?x", true},
        OnePassCase{"ws://h:80/", true}, OnePassCase{"wss://h:443/", true},
        OnePassCase{"ftp://h:21/", true}, OnePassCase{"ws://h:443/", true},
        OnePassCase{"http://h:08080/", true}, OnePassCase{"http://h:0/", true},
        OnePassCase{"http://h:65535/", true}, OnePassCase{"http://h:/", true},
        OnePassCase{"http://h:", true}, OnePassCase{"https://h/%7E/a%2Fb/%zz?%41#%", true},
        OnePassCase{"https://h/..x/.a/x.%2e/?/..#/..", true},
        OnePassCase{"https://h/a?b?c#d#e?", true}, OnePassCase{"https://h/a|b[c]d;e=f", true},
        OnePassCase{"https://h/x", true, "https://a/b/c"},
        OnePassCase{"https://h/x", true, "sc:opaque"},
        OnePassCase{"mirvex://auth/callback?code=abc&return_to=%2Fpricing%2F", true},
        OnePassCase{"MIRVEX://Auth/Callback", true}, OnePassCase{"sc://h", true},
        OnePassCase{"sc://h?x'y", true}, OnePassCase{"sc://H:0080/", true},
        OnePassCase{"sc://h:", true}, OnePassCase{"sc://1.2.3/", true},
        OnePassCase{"sc://xn--a/", true}, OnePassCase{"sc://a..b/", true},
        OnePassCase{"velum://localhost/index.html", true}));

// Inputs that the one-pass path must leave to the full parser, whose answer they still get.
INSTANTIATE_TEST_SUITE_P(
    GivenUp, OnePass,
    ::testing::Values(
        OnePassCase{"https://u:p@h/", false}, OnePassCase{"https://@h/", false},
        OnePassCase{"http://1.2.3.4/", false}, OnePassCase{"http://h.0x10/", false},
        OnePassCase{"http://0x7f.1/", false}, OnePassCase{"http://h.09/", false},
        OnePassCase{"http://h.1./", false}, OnePassCase{"https://h.1a/", false},
        OnePassCase{"http://xn--nxasmq6b.example/", false}, OnePassCase{"http://a.XN--b/", false},
        OnePassCase{"http://xn--/", false}, OnePassCase{"http://h..a/", false},
        OnePassCase{"http://.h/", false}, OnePassCase{"http://h../", false},
        OnePassCase{"http://[::1]/", false}, OnePassCase{"http://h%41/", false},
        OnePassCase{"http://\xC3\xA4.example/", false}, OnePassCase{"http://h\\p", false},
        OnePassCase{"http://h/a\\b", false}, OnePassCase{"sc://h/a\\b", false},
        OnePassCase{"http://h/./b", false}, OnePassCase{"http://h/a/..", false},
        OnePassCase{"http://h/%2e%2E/b", false}, OnePassCase{"http://h/.%2e", false},
        OnePassCase{"sc://h/a/../b", false}, OnePassCase{" http://h/", false},
        OnePassCase{"http://h/ ", false}, OnePassCase{"http://h/\x01", false},
        OnePassCase{"http://h/a\tb", false}, OnePassCase{"http://h\n/", false},
        OnePassCase{"http://h/a b", false}, OnePassCase{"http://h:65536/", false},
        OnePassCase{"http://h:99999999999/", false}, OnePassCase{"http://h:8x/", false},
        OnePassCase{"http://h:-1/", false}, OnePassCase{"file://h/p", false},
        OnePassCase{"FILE:///p", false}, OnePassCase{"http:/h/", false},
        OnePassCase{"http:///h/", false}, OnePassCase{"http://\\h/", false},
        OnePassCase{"http:h", false}, OnePassCase{"http://h/\xC3\xA9", false},
        OnePassCase{"http://h/a\"b", false}, OnePassCase{"http://h/a{b}", false},
        OnePassCase{"http://h/a^b", false}, OnePassCase{"https://h/?'", false},
        OnePassCase{"https://h/?a<b", false}, OnePassCase{"https://h/#`", false},
        OnePassCase{"https://h/#a>b", false}, OnePassCase{"http://a!b/", false},
        OnePassCase{"http://a^b/", false}, OnePassCase{"sc://a%b/", false},
        OnePassCase{"sc://", false}, OnePassCase{"sc:a", false}, OnePassCase{"1http://h/", false},
        OnePassCase{"", false}, OnePassCase{"x", false, "https://a/b/c"},
        OnePassCase{"//h/x", false, "https://a/b"},
        OnePassCase{"https:h/x", false, "https://a/b"}));

} // namespace
} // namespace velum::url

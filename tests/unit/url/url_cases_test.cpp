// Our own URL cases beside the public conformance data: the forms that the start URL, the deep
// links and the access check meet, the IPv4 forms, setters, errors and very long inputs.
#include "url/canonicalize.hpp"
#include "url/url.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace velum::url {
namespace {

// Fails the test unless the text parses; the result is then safe to use.
Url parsed(std::string_view text, const Url* base = nullptr) {
    auto url = parse(text, base);
    // The message after EXPECT_TRUE is only evaluated when the check fails, which is when url
    // holds an error, so error() is only reached when an error is present. The input is cut to 100
    // characters so megabyte inputs do not flood the log.
    EXPECT_TRUE(url) << text.substr(0, 100) << ": " << describe(url.error());
    // A failed parse returns a default Url, so the test goes on and reports later mismatches.
    return url ? *url : Url{};
}

// One parse expectation: the input, and either the href it must serialise to or nullopt when
// parsing must fail.
struct HrefCase {
    std::string_view input;
    std::optional<std::string_view> href; // nullopt: the input fails
};

// Prints only the input, so GoogleTest names a failing case by its URL text rather than by the
// bytes of the struct.
void PrintTo(const HrefCase& c, std::ostream* os) {
    *os << c.input;
}

class Href : public ::testing::TestWithParam<HrefCase> {};

TEST_P(Href, ParsesTo) {
    const auto url = parse(GetParam().input);
    if (!GetParam().href) {
        // The streamed href is evaluated only when this check fails, which is when url holds a
        // value.
        EXPECT_FALSE(url) << url->href();
        return;
    }
    // ASSERT ends the case here, so the href below is never read from an error.
    ASSERT_TRUE(url) << describe(url.error());
    EXPECT_EQ(url->href(), *GetParam().href);
}

INSTANTIATE_TEST_SUITE_P(
    Ipv4Forms, Href,
    ::testing::Values(
        HrefCase{"http://0x7f.1/", "http://127.0.0.1/"},
        HrefCase{"http://0177.0.0.1/", "http://127.0.0.1/"},
        HrefCase{"http://2130706433/", "http://127.0.0.1/"},
        HrefCase{"http://127.1/", "http://127.0.0.1/"},
        HrefCase{"http://127.0.1/", "http://127.0.0.1/"}, HrefCase{"http://0x/", "http://0.0.0.0/"},
        HrefCase{"http://1.0x/", "http://1.0.0.0/"},
        HrefCase{"http://1.2.3.4./", "http://1.2.3.4/"},
        HrefCase{"http://0XFFFFFFFF/", "http://255.255.255.255/"},
        HrefCase{"http://4294967295/", "http://255.255.255.255/"},
        HrefCase{"http://09.example/", "http://09.example/"},
        HrefCase{"sc://1.2.3/", "sc://1.2.3/"}, HrefCase{"http://4294967296/", std::nullopt},
        HrefCase{"http://0x100000000/", std::nullopt},
        HrefCase{"http://99999999999999999999999999/", std::nullopt},
        HrefCase{"http://1.2.3.256/", std::nullopt}, HrefCase{"http://256.1.1.1/", std::nullopt},
        HrefCase{"http://1.2.3.4.5/", std::nullopt}, HrefCase{"http://1.2.3.09/", std::nullopt},
        HrefCase{"http://example.09/", std::nullopt}, HrefCase{"http://1..2/", std::nullopt}));

// Serialisation compresses the longest run of zero pieces: 1:0:0:2:0:0:0:3 has runs of two and
// three, and the three become "::". An embedded IPv4 tail is written as hex pieces, 192.168 giving
// c0a8 and 0.1 giving 1, and digits are lower-cased. Two "::", nine pieces, a leading zero in an
// embedded IPv4 part or a missing "]" fail.
INSTANTIATE_TEST_SUITE_P(
    Ipv6Forms, Href,
    ::testing::Values(HrefCase{"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
                      HrefCase{"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
                      HrefCase{"http://[1:0::0:2:3]/", "http://[1::2:3]/"},
                      HrefCase{"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
                      HrefCase{"http://[ABCD::]/", "http://[abcd::]/"},
                      HrefCase{"http://[::1::]/", std::nullopt},
                      HrefCase{"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
                      HrefCase{"http://[::1.2.3.04]/", std::nullopt},
                      HrefCase{"http://[::1/", std::nullopt}));

// The hosts and links of this application: a special URL lower-cases its host, the deep-link
// scheme keeps case and escapes in its opaque host.
INSTANTIATE_TEST_SUITE_P(
    Product, Href,
    ::testing::Values(HrefCase{"https://MIRVEX.APP", "https://mirvex.app/"},
                      HrefCase{"HTTPS://Www.Mirvex.App/Chat", "https://www.mirvex.app/Chat"},
                      HrefCase{"https://mirvex.app.", "https://mirvex.app./"},
                      HrefCase{"https://mirvex.app:443/", "https://mirvex.app/"},
                      HrefCase{"https://mirvex.app:0443/?a", "https://mirvex.app/?a"},
                      HrefCase{"https://www.mirvex.app:8443/chat?x=1&surface=web#top",
                               "https://www.mirvex.app:8443/chat?x=1&surface=web#top"},
                      HrefCase{"https://mirvex.app/a b/c d?e f#g h",
                               "https://mirvex.app/a%20b/c%20d?e%20f#g%20h"},
                      HrefCase{"https://u:p@mirvex.app/", "https://u:p@mirvex.app/"},
                      HrefCase{"https://mirvex.app:65536/", std::nullopt},
                      HrefCase{"https://mirvex.app%2F/", std::nullopt},
                      HrefCase{"MIRVEX://auth/callback?code=abc",
                               "mirvex://auth/callback?code=abc"},
                      HrefCase{"mirvex://Auth/Callback", "mirvex://Auth/Callback"},
                      HrefCase{"mirvex://%61uth/callback", "mirvex://%61uth/callback"},
                      HrefCase{"mirvex://billing/success?order_id=42&payment=pending",
                               "mirvex://billing/success?order_id=42&payment=pending"},
                      HrefCase{"mirvex:auth/callback", "mirvex:auth/callback"},
                      HrefCase{"mirvex://a b/", std::nullopt}, HrefCase{"", std::nullopt},
                      HrefCase{"https://", std::nullopt}));

// A path that starts with "//" on a URL without a host is written behind "/." so that it does
// not read as a host; the pathname getter leaves the guard out.
TEST(DoubleSlashPath, IsGuardedAndRoundTrips) {
    const Url url = parsed("sc:/.//p/q");
    EXPECT_FALSE(url.has_host());
    EXPECT_EQ(url.pathname(), "//p/q");
    EXPECT_EQ(url.href(), "sc:/.//p/q");
    EXPECT_EQ(parsed(url.href()).pathname(), "//p/q");

    Url rebuilt = parsed("sc:/x");
    // The setter must add the guard itself, not only the parser; the reparse below checks that no
    // host appears.
    rebuilt.set_pathname("//host/path");
    EXPECT_EQ(rebuilt.href(), "sc:/.//host/path");
    EXPECT_FALSE(parsed(rebuilt.href()).has_host());

    // With a base that has a host, "//" starts a new authority, while "/.//x" yields the path
    // "//x". Because the result has a host, its href needs no guard.
    const Url base = parsed("https://mirvex.app/a/b");
    EXPECT_EQ(parsed("//other.example/x", &base).href(), "https://other.example/x");
    EXPECT_EQ(parsed("/.//x", &base).href(), "https://mirvex.app//x");
}

// query() and fragment() tell an absent component (nullopt) from an empty one, while search() and
// hash() give "" for both.
TEST(Components, NullAndEmptyDiffer) {
    const Url empty = parsed("https://mirvex.app/?#");
    EXPECT_EQ(empty.query(), std::optional<std::string_view>{""});
    EXPECT_EQ(empty.fragment(), std::optional<std::string_view>{""});
    EXPECT_EQ(empty.search(), "");
    EXPECT_EQ(empty.hash(), "");

    const Url none = parsed("https://mirvex.app/");
    EXPECT_EQ(none.query(), std::nullopt);
    EXPECT_EQ(none.fragment(), std::nullopt);

    const Url full = parsed("https://user:pw@www.mirvex.app:8443/chat?x=1#top");
    EXPECT_EQ(full.scheme(), "https");
    EXPECT_EQ(full.protocol(), "https:");
    EXPECT_EQ(full.username(), "user");
    EXPECT_EQ(full.password(), "pw");
    EXPECT_EQ(full.host(), "www.mirvex.app:8443");
    EXPECT_EQ(full.hostname(), "www.mirvex.app");
    EXPECT_EQ(full.port(), "8443");
    // port() is the text and port_number() the number of the same port.
    EXPECT_EQ(full.port_number(), 8443);
    EXPECT_EQ(full.query(), "x=1");
    EXPECT_EQ(full.fragment(), "top");
    // The origin is scheme, host and a non-default port; credentials, path, query and fragment are
    // left out.
    EXPECT_EQ(full.origin(), "https://www.mirvex.app:8443");
    EXPECT_TRUE(full.is_special());
    EXPECT_FALSE(full.has_opaque_path());

    // A non-special scheme with nothing but a path after the colon has an opaque path and no host.
    // Its origin, like that of the other non-special scheme on the next line, is the string
    // "null".
    const Url link = parsed("mirvex:auth?code=1");
    EXPECT_TRUE(link.has_opaque_path());
    EXPECT_FALSE(link.has_host());
    EXPECT_EQ(link.origin(), "null");
    EXPECT_EQ(parsed("velum://localhost/index.html").origin(), "null");
}

// The setter is a pointer to a Url member taking a string_view, so one table drives every setter
// of that signature; set_href returns a result and is tested on its own.
struct SetterCase {
    std::string_view url;
    void (Url::*setter)(std::string_view);
    std::string_view value;
    std::string_view href;
};

class Setter : public ::testing::TestWithParam<SetterCase> {};

TEST_P(Setter, Rebuilds) {
    Url url = parsed(GetParam().url);
    (url.*GetParam().setter)(GetParam().value);
    EXPECT_EQ(url.href(), GetParam().href) << GetParam().url << " with " << GetParam().value;
    // The rebuilt URL is what parsing its href gives.
    EXPECT_EQ(parsed(url.href()).href(), url.href());
}

// Setters ignore values they cannot apply instead of failing: a switch between special and
// non-special schemes, "file" with credentials, an empty host on a special URL, a port above
// 65535, a pathname on an opaque path. The protocol setter stops at ":", the port setter keeps
// leading digits ("8080abc" gives 8080), and set_hostname stops at "/" but leaves the URL
// unchanged on ":". A port that becomes the default is dropped, e.g. https on 80 set to http.
// Empty password, search or hash removes its ":", "?" or "#".
INSTANTIATE_TEST_SUITE_P(
    Cases, Setter,
    ::testing::Values(
        SetterCase{"https://mirvex.app:80/", &Url::set_protocol, "http", "http://mirvex.app/"},
        SetterCase{"https://mirvex.app/", &Url::set_protocol, "wss:x", "wss://mirvex.app/"},
        SetterCase{"https://mirvex.app/", &Url::set_protocol, "sc", "https://mirvex.app/"},
        SetterCase{"sc://h/", &Url::set_protocol, "https", "sc://h/"},
        SetterCase{"https://u@h/", &Url::set_protocol, "file", "https://u@h/"},
        SetterCase{"https://h/", &Url::set_username, "a b@", "https://a%20b%40@h/"},
        SetterCase{"file:///x", &Url::set_username, "a", "file:///x"},
        SetterCase{"https://h/", &Url::set_password, "p:w", "https://:p%3Aw@h/"},
        SetterCase{"https://u:p@h/", &Url::set_password, "", "https://u@h/"},
        SetterCase{"https://h/p", &Url::set_host, "Example.COM:8080", "https://example.com:8080/p"},
        SetterCase{"https://h:1/p", &Url::set_host, "x:443", "https://x/p"},
        SetterCase{"https://h/", &Url::set_host, "", "https://h/"},
        SetterCase{"https://h/p", &Url::set_hostname, "x:8080", "https://h/p"},
        SetterCase{"https://h/p", &Url::set_hostname, "a.b/c", "https://a.b/p"},
        SetterCase{"sc:opaque", &Url::set_host, "x", "sc:opaque"},
        SetterCase{"file://h/p", &Url::set_host, "localhost", "file:///p"},
        SetterCase{"https://h/", &Url::set_port, "8080abc", "https://h:8080/"},
        SetterCase{"https://h:8080/", &Url::set_port, "", "https://h/"},
        SetterCase{"https://h:8080/", &Url::set_port, "99999", "https://h:8080/"},
        SetterCase{"https://h:8080/", &Url::set_port, "443", "https://h/"},
        SetterCase{"https://h/", &Url::set_pathname, "a b/../c?d#e", "https://h/c%3Fd%23e"},
        SetterCase{"sc:opaque", &Url::set_pathname, "x", "sc:opaque"},
        SetterCase{"https://h/?a#f", &Url::set_search, "?x=1 2'", "https://h/?x=1%202%27#f"},
        SetterCase{"https://h/?a#f", &Url::set_search, "", "https://h/#f"},
        SetterCase{"sc:a ?q", &Url::set_search, "", "sc:a%20"},
        SetterCase{"https://h/#f", &Url::set_hash, "#a b", "https://h/#a%20b"},
        SetterCase{"https://h/#f", &Url::set_hash, "", "https://h/"}));

TEST(SetHref, FailureLeavesTheUrl) {
    Url url = parsed("https://mirvex.app/");
    // set_href reports failure through its return value, an unexpected holding the ParseError.
    EXPECT_EQ(url.set_href("not a url"),
              std::unexpected(ParseError::missing_scheme_non_relative_url));
    // The failed call left every component as it was.
    EXPECT_EQ(url.href(), "https://mirvex.app/");
    EXPECT_TRUE(url.set_href("https://www.mirvex.app/x"));
    EXPECT_EQ(url.href(), "https://www.mirvex.app/x");
}

TEST(SetQuery, TakesEncodedTextAndKeepsTheHrefParseable) {
    Url url = parsed("https://mirvex.app/p?old#frag");
    // Text that is already encoded keeps its escapes, so %2F is not escaped a second time.
    url.set_query("a=%2F&b=1");
    EXPECT_EQ(url.href(), "https://mirvex.app/p?a=%2F&b=1#frag");
    // A raw "#" would end the query and turn the rest into a fragment when read again.
    url.set_query("a#b c");
    EXPECT_EQ(url.href(), "https://mirvex.app/p?a%23b%20c#frag");
    // nullopt removes the query, while the empty string below keeps a bare "?".
    url.set_query(std::nullopt);
    // Clears the fragment so the href ends at the path.
    url.clear_fragment();
    EXPECT_EQ(url.href(), "https://mirvex.app/p");
    url.set_query("");
    EXPECT_EQ(url.href(), "https://mirvex.app/p?");
}

// An input with the exact ParseError it must yield.
struct ErrorCase {
    std::string_view input;
    ParseError error;
};

class Error : public ::testing::TestWithParam<ErrorCase> {};

// Errors come back as values, not exceptions, and each tested code has a non-empty description for
// messages.
TEST_P(Error, IsReportedAsAValue) {
    const auto url = parse(GetParam().input);
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error(), GetParam().error);
    EXPECT_FALSE(describe(url.error()).empty());
}

// The empty input and a path with no scheme both lack a scheme and a base. An empty host or one
// with a space is invalid_host, a part above 255 is invalid_ipv4, and a port above 65535 or with a
// non-digit is invalid_port.
INSTANTIATE_TEST_SUITE_P(
    Cases, Error,
    ::testing::Values(ErrorCase{"", ParseError::missing_scheme_non_relative_url},
                      ErrorCase{"/relative", ParseError::missing_scheme_non_relative_url},
                      ErrorCase{"https://", ParseError::invalid_host},
                      ErrorCase{"https://u@/", ParseError::invalid_host},
                      ErrorCase{"https://a b/", ParseError::invalid_host},
                      ErrorCase{"https://\xE2\x80\x8D.example/", ParseError::invalid_domain},
                      ErrorCase{"https://1.2.3.999/", ParseError::invalid_ipv4},
                      ErrorCase{"https://[::1/", ParseError::invalid_ipv6},
                      ErrorCase{"https://h:99999/", ParseError::invalid_port},
                      ErrorCase{"https://h:8a/", ParseError::invalid_port}));

// Names a free canonicalize function by pointer, so protocol, pathname, search and hash share one
// table.
struct CanonCase {
    std::expected<std::string, ParseError> (*canonicalize)(std::string_view);
    std::string_view value;
    std::optional<std::string_view> result; // nullopt: failure
};

class Canonicalize : public ::testing::TestWithParam<CanonCase> {};

TEST_P(Canonicalize, Component) {
    const auto result = GetParam().canonicalize(GetParam().value);
    if (!GetParam().result) {
        // *result is only evaluated when the check fails, which is when a value is present.
        EXPECT_FALSE(result) << *result;
        return;
    }
    ASSERT_TRUE(result) << describe(result.error());
    EXPECT_EQ(*result, *GetParam().result);
}

// A protocol must start with a letter and contain no space, may contain "+", and may be empty.
// Pathnames resolve dot segments and escape "?" and "#", while an opaque pathname keeps its space.
// The search encoding escapes the double quote but keeps the apostrophe, which set_search on an
// https URL escapes as %27.
INSTANTIATE_TEST_SUITE_P(Cases, Canonicalize,
                         ::testing::Values(CanonCase{canonicalize_protocol, "HTTPS", "https"},
                                           CanonCase{canonicalize_protocol, "", ""},
                                           CanonCase{canonicalize_protocol, "1x", std::nullopt},
                                           CanonCase{canonicalize_protocol, "a b", std::nullopt},
                                           CanonCase{canonicalize_protocol, " http", std::nullopt},
                                           CanonCase{canonicalize_protocol, "web+demo", "web+demo"},
                                           CanonCase{canonicalize_pathname, "/a b/../c", "/c"},
                                           CanonCase{canonicalize_pathname, "x/./y", "x/y"},
                                           CanonCase{canonicalize_pathname, "a?b#c", "a%3Fb%23c"},
                                           CanonCase{canonicalize_opaque_pathname, "x y", "x y"},
                                           CanonCase{canonicalize_search, "a b&c=\"'",
                                                     "a%20b&c=%22'"},
                                           CanonCase{canonicalize_hash, "a b`", "a%20b%60"}));

TEST(Canonicalize, HostnamePortAndUserInfo) {
    // The second argument is the protocol that decides how the host is parsed; with "https" the
    // host is a domain and is lower-cased.
    EXPECT_EQ(canonicalize_hostname("MIRVEX.app", "https"), "mirvex.app");
    // Without a protocol the dummy URL is special: a domain, "\\" ends the host, "%" fails.
    EXPECT_EQ(canonicalize_hostname("MIRVEX.app"), "mirvex.app");
    EXPECT_EQ(canonicalize_hostname("bad\\hostname"), "bad");
    EXPECT_FALSE(canonicalize_hostname("bad%hostname"));
    // A non-special protocol keeps the host opaque, so its case is kept.
    EXPECT_EQ(canonicalize_hostname("MIRVEX.app", "mirvex"), "MIRVEX.app");
    // A non-ASCII label comes back in its ASCII "xn--" form.
    EXPECT_EQ(canonicalize_hostname("b\xC3\xBC"
                                    "cher.de",
                                    "https"),
              "xn--bcher-kva.de");
    EXPECT_FALSE(canonicalize_hostname("a b", "https"));
    // A hostname takes no port, so ":" fails.
    EXPECT_FALSE(canonicalize_hostname("a:1", "https"));
    EXPECT_EQ(canonicalize_port("8080", "https"), "8080");
    // A port equal to the protocol's default becomes "", while without a protocol there is no
    // default to drop.
    EXPECT_EQ(canonicalize_port("443", "https"), "");
    EXPECT_EQ(canonicalize_port("443"), "443");
    // 70000 is above the largest port, 65535.
    EXPECT_FALSE(canonicalize_port("70000"));
    EXPECT_FALSE(canonicalize_port("x"));
    // Userinfo escapes "@" and ":" so that neither ends the username early when the href is read
    // again.
    EXPECT_EQ(canonicalize_username("a@b:c"), "a%40b%3Ac");
    EXPECT_EQ(canonicalize_password("p w"), "p%20w");
    EXPECT_TRUE(is_special_scheme("wss"));
    EXPECT_FALSE(is_special_scheme("mirvex"));
    EXPECT_EQ(default_port("https"), 443);
    EXPECT_EQ(default_port("file"), std::nullopt);
}

// Inputs of a megabyte parse or fail as values, without quadratic work on repeated
// separators or dot segments.
TEST(LongInput, MegabyteInputs) {
    // 1 << 20 = 1048576 bytes.
    constexpr std::size_t megabyte = 1 << 20;
    const std::string path(megabyte, 'a');
    // The path keeps each "a" and gains the leading "/", so its size is megabyte + 1.
    EXPECT_EQ(parsed("https://mirvex.app/" + path).pathname().size(), megabyte + 1);

    std::string dots = "https://mirvex.app/";
    // Each "x/../" adds and then removes a segment, so the whole path collapses to "/".
    while (dots.size() < megabyte) {
        dots += "x/../";
    }
    EXPECT_EQ(parsed(dots).pathname(), "/");

    const std::string label(megabyte, 'b');
    // The single label keeps its megabyte of "b", and ".app" adds four bytes.
    EXPECT_EQ(parsed("https://" + label + ".app/").hostname().size(), megabyte + 4);

    const std::string spaces(megabyte, ' ');
    // Each space in the query becomes "%20", three bytes, and the final "x" adds one: 3 * megabyte
    // + 1.
    EXPECT_EQ(parsed("https://mirvex.app/?" + spaces + "x").query()->size(), 3 * megabyte + 1);

    // A megabyte of ":" in brackets, a megabyte-digit number and a megabyte of control characters
    // must each fail as a value.
    EXPECT_FALSE(parse("https://[" + std::string(megabyte, ':') + "]/"));
    EXPECT_FALSE(parse("https://" + std::string(megabyte, '1') + "/"));
    EXPECT_FALSE(parse(std::string(megabyte, '\x01')));

    std::string ats = "https://";
    ats.append(megabyte, '@');
    ats += "h/";
    // The last "@" ends the userinfo, so the megabyte - 1 before it form the username, each
    // escaped as the three bytes "%40".
    EXPECT_EQ(parsed(ats).username().size(), 3 * (megabyte - 1));

    // International labels have no DNS length limit (VerifyDnsLength is false), but Punycode
    // itself overflows on a label of half a million code points.
    std::string unicode;
    // 1000 two-byte characters give a 2000-byte label that still encodes.
    while (unicode.size() < 2000) {
        unicode += "\xC3\xBC";
    }
    EXPECT_EQ(parsed("https://" + unicode + "/").hostname().substr(0, 5), "xn--t");
    // Doubling grows the label to at least a megabyte.
    while (unicode.size() < megabyte) {
        unicode += unicode;
    }
    EXPECT_EQ(parse("https://" + unicode + "/").error(), ParseError::invalid_domain);
}

} // namespace
} // namespace velum::url

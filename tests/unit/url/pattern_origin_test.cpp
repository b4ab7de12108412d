// The remote origins of the command access table: the four patterns of the product's web
// origins, compiled by compile_origin_pattern, against a table of admitted and refused URLs.
#include "url/pattern_origin.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using velum::url::compile_origin_pattern;
using velum::url::Pattern;
using velum::url::PatternError;

constexpr std::array<std::string_view, 4> origin_patterns{
    "https://mirvex.app", "https://mirvex.app/*", "https://www.mirvex.app",
    "https://www.mirvex.app/*"};

std::array<Pattern, 4> compile_all() {
    const auto compile = [](std::string_view text) {
        auto pattern = compile_origin_pattern(text);
        EXPECT_TRUE(pattern.has_value()) << text;
        return std::move(pattern).value();
    };
    return {compile(origin_patterns[0]), compile(origin_patterns[1]), compile(origin_patterns[2]),
            compile(origin_patterns[3])};
}

TEST(OriginPattern, ComponentsFollowTheOriginRules) {
    struct Row {
        std::string_view text;
        std::array<std::string_view, 8> components; // protocol ... hash
    };
    const std::array<Row, 7> rows{{
        {"https://mirvex.app", {"https", "*", "*", "mirvex.app", "", "*", "*", "*"}},
        {"https://mirvex.app/*", {"https", "*", "*", "mirvex.app", "", "/*", "*", "*"}},
        {"https://www.mirvex.app", {"https", "*", "*", "www.mirvex.app", "", "*", "*", "*"}},
        {"https://www.mirvex.app/*", {"https", "*", "*", "www.mirvex.app", "", "/*", "*", "*"}},
        // A path of "/" and an empty query or fragment admit any.
        {"https://mirvex.app/?#", {"https", "*", "*", "mirvex.app", "", "*", "*", "*"}},
        // What the text names stays; a named port is kept.
        {"https://mirvex.app:8443/a?b#c",
         {"https", "*", "*", "mirvex.app", "8443", "/a", "b", "c"}},
        // The default port of the scheme is dropped, as parsing drops it from URLs.
        {"https://mirvex.app:443", {"https", "*", "*", "mirvex.app", "", "*", "*", "*"}},
    }};
    for (const Row& row : rows) {
        const auto pattern = compile_origin_pattern(row.text);
        ASSERT_TRUE(pattern.has_value()) << row.text;
        const std::array<std::string_view, 8> got{
            pattern->protocol(), pattern->username(), pattern->password(), pattern->hostname(),
            pattern->port(),     pattern->pathname(), pattern->search(),   pattern->hash()};
        EXPECT_EQ(got, row.components) << row.text;
    }
}

TEST(OriginPattern, TextsWithoutSchemeOrWithBadSyntaxAreRefused) {
    struct Row {
        std::string_view text;
        PatternError error;
    };
    const std::array<Row, 4> rows{{
        {"mirvex.app", PatternError::missing_protocol},
        {"/*", PatternError::missing_protocol},
        {"https://mirvex.app/(", PatternError::invalid_token},
        {"https://mirvex.app/:id/:id", PatternError::duplicate_group_name},
    }};
    for (const Row& row : rows) {
        const auto pattern = compile_origin_pattern(row.text);
        ASSERT_FALSE(pattern.has_value()) << row.text;
        EXPECT_EQ(pattern.error(), row.error) << row.text;
    }
}

TEST(OriginPattern, AdmitsExactlyTheProductOrigins) {
    struct Row {
        std::string_view url;
        bool apex; // admitted by patterns 1 and 2
        bool www;  // admitted by patterns 3 and 4
    };
    const std::array<Row, 39> rows{{
        // Any path, query, fragment and user information on the apex host.
        {"https://mirvex.app", true, false},
        {"https://mirvex.app/", true, false},
        {"https://mirvex.app/?surface=desktop", true, false},
        {"https://mirvex.app/desktop/auth/callback/?code=x&return_to=/w#top", true, false},
        {"https://user:secret@mirvex.app/x", true, false},
        {"https://@mirvex.app/", true, false},
        {"https://mirvex.app/%2e%2e/a/../b?q=%20#%", true, false},
        // The default port is dropped by parsing, however it is written.
        {"https://mirvex.app:443/x", true, false},
        {"https://mirvex.app:0443/", true, false},
        {"https://www.mirvex.app:443/x", false, true},
        // Other ports and schemes.
        {"https://mirvex.app:8443/", false, false},
        {"https://mirvex.app:80/", false, false},
        {"http://mirvex.app/", false, false},
        {"http://mirvex.app:443/", false, false},
        {"wss://mirvex.app/", false, false},
        {"ftp://mirvex.app/", false, false},
        // The www host.
        {"https://www.mirvex.app", false, true},
        {"https://www.mirvex.app/workspace?x=1#y", false, true},
        {"https://WWW.Mirvex.App/", false, true},
        // Case and spelling that parsing normalises to the product host.
        {"https://MIRVEX.APP/", true, false},
        {"HTTPS://mirvex.app/", true, false},
        {"https://mirvex%2Eapp/", true, false},
        {"https://%6Dirvex.app/", true, false},
        {"https:mirvex.app/x", true, false},
        {"https:\\\\mirvex.app\\x", true, false},
        // Look-alike hosts.
        {"https://mirvex.app./", false, false},
        {"https://mirvex.app.evil.test/", false, false},
        {"https://evilmirvex.app/", false, false},
        {"https://sub.mirvex.app/", false, false},
        {"https://xn--mirvex-2ya.app/", false, false},
        {"https://m\xD1\x96rvex.app/", false, false}, // Cyrillic i, parsed to an xn-- label
        {"https://mirvex.app@evil.test/", false, false},
        {"https://mirvex.app%2F@evil.test/", false, false},
        {"https://evil.test/?https://mirvex.app/", false, false},
        {"https://evil.test#@mirvex.app", false, false},
        {"https://127.0.0.1/", false, false},
        // Local content and what does not parse.
        {"velum://localhost/index.html", false, false},
        {"https://mirvex.app%00/", false, false},
        {"", false, false},
    }};
    const auto patterns = compile_all();
    for (const Row& row : rows) {
        const std::array<bool, 4> expected{row.apex, row.apex, row.www, row.www};
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            EXPECT_EQ(patterns[i].test(row.url), expected[i])
                << origin_patterns[i] << " against " << row.url;
        }
    }
}

} // namespace

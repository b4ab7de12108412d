// The URL pattern as an object: pattern strings that read back as the same parts, the two
// tokenizer policies, inputs that do not parse, text that is not UTF-8, moves and concurrent
// tests.
#include "url/pattern.hpp"
#include "url/pattern_generate.hpp"
#include "url/pattern_parser.hpp"
#include "url/pattern_tokenizer.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using velum::url::Pattern;
using velum::url::PatternError;
using velum::url::PatternInit;

std::expected<std::string, PatternError> identity(std::string_view value) {
    return std::string(value);
}

// The generated pattern string is the getters' text; reading it again must give the same part
// list, or a pattern's printed form would mean something else than the pattern.
TEST(PatternString, ReadsBackAsTheSameParts) {
    const std::array<std::string_view, 24> patterns{"/foo/:bar",       "/:foo(\\d+)",
                                                    "/:foo*",          "/:foo+/bar",
                                                    "/:foo?",          "/*",
                                                    "/foo/*?",         "*",
                                                    "/{foo}?",         "{/foo/:bar}+",
                                                    "/:foo\\bar",      ":foo(a)(b)",
                                                    "/:a:b",           "/(a)(b)",
                                                    "/:name\\:x",      "{:a}b",
                                                    "/foo{/bar}*/baz", "/\\(foo\\)\\*",
                                                    "/:foo([^/]+?)",   "/{a:b}",
                                                    "/:foo.html",      ":foo/{(\\d)}*",
                                                    "{x/:y}?/z",       "/:\xC3\xA9t\xC3\xA9/x"};
    for (const auto& options : {velum::url::PATHNAME_PART_OPTIONS, velum::url::DEFAULT_PART_OPTIONS,
                                velum::url::HOSTNAME_PART_OPTIONS}) {
        for (const std::string_view pattern : patterns) {
            const auto parts = velum::url::parse_pattern_string(pattern, options, &identity);
            ASSERT_TRUE(parts.has_value()) << pattern;
            const std::string printed = velum::url::generate_pattern_string(*parts, options);
            const auto reread = velum::url::parse_pattern_string(printed, options, &identity);
            ASSERT_TRUE(reread.has_value()) << pattern << " printed as " << printed;
            EXPECT_EQ(*reread, *parts) << pattern << " printed as " << printed;
        }
    }
}

TEST(PatternTokenizer, StrictRefusesWhatLenientPassesOn) {
    using velum::url::TokenizePolicy;
    using velum::url::TokenType;
    struct Row {
        std::string_view input;
        std::vector<TokenType> lenient; // without the final "end" token
    };
    const std::array<Row, 7> rows{{
        {"a(", {TokenType::character, TokenType::invalid_char}},
        {"()", {TokenType::invalid_char, TokenType::character}},
        {"(?a)",
         {TokenType::invalid_char, TokenType::other_modifier, TokenType::character,
          TokenType::character}},
        {"(a(b))",
         {TokenType::invalid_char, TokenType::character, TokenType::regexp, TokenType::character}},
        {"(\xC3\xA9)", {TokenType::invalid_char, TokenType::character, TokenType::character}},
        {":", {TokenType::invalid_char}},
        {"a\\", {TokenType::character, TokenType::invalid_char}},
    }};
    for (const Row& row : rows) {
        EXPECT_FALSE(velum::url::tokenize(row.input, TokenizePolicy::strict).has_value())
            << row.input;
        const auto tokens = velum::url::tokenize(row.input, TokenizePolicy::lenient);
        ASSERT_TRUE(tokens.has_value()) << row.input;
        std::vector<TokenType> types;
        for (const auto& token : *tokens) {
            types.push_back(token.type);
        }
        ASSERT_EQ(types.back(), TokenType::end) << row.input;
        types.pop_back();
        EXPECT_EQ(types, row.lenient) << row.input;
    }
}

// A URL parsed once and tested against many patterns, as the access check does, must get the
// same answer as its text.
TEST(PatternMatch, AParsedUrlMatchesAsItsText) {
    const std::array<std::string_view, 6> patterns{
        "https://mirvex.app",      "https://mirvex.app/*", "https://*.mirvex.app/*",
        "http{s}?://:host/:path*", "*://*:8443/*",         "https://mirvex.app/*?q=:q#:frag"};
    const std::array<std::string_view, 9> urls{
        "https://mirvex.app/",          "https://MIRVEX.app/pricing/",
        "https://www.mirvex.app/a",     "https://mirvex.app:8443/",
        "http://user:pw@mirvex.app/x",  "https://mirvex.app/?q=1#f",
        "https://xn--mirvex-ut0a.app/", "https://mirvex.app./",
        "https://mirvex.app/%7e/a%20b"};
    for (const std::string_view text : patterns) {
        const auto pattern = Pattern::create(text);
        ASSERT_TRUE(pattern.has_value()) << text;
        for (const std::string_view url : urls) {
            const auto parsed = velum::url::parse(url);
            ASSERT_TRUE(parsed.has_value()) << url;
            EXPECT_EQ(pattern->test(*parsed), pattern->test(url)) << text << " " << url;
        }
    }
}

TEST(PatternMatch, InputsThatDoNotParseDoNotMatch) {
    const auto pattern = Pattern::create("*://*/*");
    ASSERT_TRUE(pattern.has_value());
    EXPECT_TRUE(pattern->test("https://example.com/x"));
    const std::array<std::string_view, 4> urls{"", "not a url", "/relative", "https://[::1/"};
    for (const std::string_view url : urls) {
        EXPECT_FALSE(pattern->test(url)) << url;
        EXPECT_FALSE(pattern->exec(url).has_value()) << url;
    }
    EXPECT_TRUE(pattern->test("/x", "https://example.com/"));
    EXPECT_FALSE(pattern->test("/x", "not a base"));
    PatternInit bad_base;
    bad_base.pathname = "/x";
    bad_base.base_url = "not a base";
    EXPECT_FALSE(pattern->test(bad_base));
    PatternInit bad_port;
    bad_port.port = "99999";
    EXPECT_FALSE(pattern->test(bad_port));
    EXPECT_FALSE(pattern->exec(bad_port).has_value());
}

TEST(PatternMatch, TextThatIsNotUtf8ReadsAsReplacementCharacters) {
    // The pattern's bytes 0xFF and the input's truncated sequence each stand for U+FFFD.
    const auto pattern = Pattern::create("https://example.com/\xFF");
    ASSERT_TRUE(pattern.has_value());
    EXPECT_EQ(pattern->pathname(), "/%EF%BF%BD");
    EXPECT_TRUE(pattern->test("https://example.com/\xE2\x82"));
    EXPECT_TRUE(pattern->test("https://example.com/\xEF\xBF\xBD"));
    EXPECT_FALSE(pattern->test("https://example.com/\xE2\x82\xAC"));
    PatternInit input;
    input.protocol = "https";
    input.hostname = "example.com";
    input.pathname = "/\xC0";
    EXPECT_TRUE(pattern->test(input));
}

TEST(PatternMatch, GroupsReportWhatTookPart) {
    const auto pattern = Pattern::create("https://:sub.example.com/:kind/:id?");
    ASSERT_TRUE(pattern.has_value());
    EXPECT_FALSE(pattern->has_regexp_groups());
    const auto result = pattern->exec("https://api.example.com/orders");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->hostname.input, "api.example.com");
    EXPECT_EQ(result->hostname.groups, (std::vector<velum::url::GroupValue>{{"sub", "api"}}));
    EXPECT_EQ(result->pathname.groups,
              (std::vector<velum::url::GroupValue>{{"kind", "orders"}, {"id", std::nullopt}}));
    ASSERT_EQ(result->inputs.size(), 1U);
    EXPECT_EQ(std::get<std::string>(result->inputs[0]), "https://api.example.com/orders");
    EXPECT_TRUE(Pattern::create("https://example.com/(\\d+)")->has_regexp_groups());
}

TEST(PatternObject, MovedPatternsKeepTheirCompiledForm) {
    std::vector<Pattern> patterns;
    for (const std::string_view text :
         {"https://a.test/*", "https://b.test/:x", "https://c.test"}) {
        auto pattern = Pattern::create(text);
        ASSERT_TRUE(pattern.has_value());
        patterns.push_back(std::move(*pattern));
    }
    Pattern moved = std::move(patterns[1]);
    EXPECT_TRUE(moved.test("https://b.test/y"));
    EXPECT_FALSE(moved.test("https://a.test/y"));
    EXPECT_TRUE(patterns[0].test("https://a.test/y"));
    EXPECT_TRUE(patterns[2].test("https://c.test/anything?at=all"));
}

TEST(PatternObject, ConcurrentTestsAgree) {
    const auto pattern = Pattern::create("https://{:sub.}?example.com/:id(\\d+)/*");
    ASSERT_TRUE(pattern.has_value());
    constexpr int rounds = 2000;
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                const std::string id = std::to_string(i);
                const bool good = pattern->test("https://w" + id + ".example.com/" + id + "/x");
                const bool bad = pattern->test("https://example.com/x" + id + "/x");
                const auto result = pattern->exec("https://example.com/" + id + "/rest");
                if (!good || bad || !result || result->pathname.groups[0].value != id) {
                    ++wrong[t];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

} // namespace

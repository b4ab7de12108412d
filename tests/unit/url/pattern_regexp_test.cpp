// The regular expressions of pattern groups keep their ECMAScript "v"-flag meaning under PCRE2:
// a table of expressions and inputs, matched through a real compiled component, and the syntax
// that the "v" flag refuses.
#include "url/pattern_component.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using velum::url::Component;
using velum::url::PatternError;

// Fixed text passes unchanged, so the expression alone decides.
std::expected<std::string, PatternError> identity(std::string_view value) {
    return std::string(value);
}

std::expected<Component, PatternError> compile(std::string_view pattern, bool ignore_case = false) {
    velum::url::PartOptions options = velum::url::DEFAULT_PART_OPTIONS;
    options.ignore_case = ignore_case;
    return Component::compile(pattern, &identity, options);
}

bool matches(const Component& component, std::string_view input) {
    const auto match_data = component.make_match_data();
    return component.matches(input, match_data.get());
}

TEST(PatternRegexp, KeepsTheEcmascriptMeaning) {
    struct Row {
        std::string_view pattern;
        std::string_view input;
        bool match;
    };
    const std::array<Row, 46> rows{{
        // \d and \w are ASCII only, whatever PCRE2's Unicode mode would say.
        {"(\\d+)", "0123456789", true},
        {"(\\d+)", "\xD9\xA1\xD9\xA2", false}, // Arabic-Indic digits
        {"(\\D)", "\xD9\xA1", true},
        {"(\\w+)", "aZ0_", true},
        {"(\\w)", "\xC3\xA9", false},
        {"(\\W)", "\xC3\xA9", true},
        {"([\\w])", "\xC3\xA9", false},
        {"([\\W])", "\xC3\xA9", true},
        // \s is the ECMAScript white space and line terminator set.
        {"(\\s)", "\xC2\xA0", true},     // U+00A0
        {"(\\s)", "\xEF\xBB\xBF", true}, // U+FEFF
        {"(\\s)", "\xC2\x85", false},    // U+0085 is no ECMAScript white space
        {"(\\S)", "\xC2\x85", true},
        // "." leaves out the line terminators only.
        {"(.)", "\xE2\x80\xA8", false}, // U+2028
        {"(.)", "\r", false},
        {"(.)", "\x0B", true},
        {"(.)", "\xF0\x9F\x9A\xB2", true}, // one code point, four bytes
        // \b is an ASCII word boundary.
        {"(a\\b)", "a", true},
        {"(\\u00e9\\b)", "\xC3\xA9", false},
        {"(a\\Bb)", "ab", true},
        // Escapes of code points.
        {"(\\u{1F6B2})", "\xF0\x9F\x9A\xB2", true},
        {"(\\uD83D\\uDEB2)", "\xF0\x9F\x9A\xB2", true},
        {"(\\u00e9)", "\xC3\xA9", true},
        {"(\\x41)", "A", true},
        {"(\\cJ)", "\n", true},
        {"(\\0)", std::string_view("\0", 1), true},
        {"(\\v)", "\x0B", true},
        // Class set operations and nested classes of the "v" flag.
        {"([\\d&&[0-1]])", "0", true},
        {"([\\d&&[0-1]])", "3", false},
        {"([\\w--[a-z]])", "Q", true},
        {"([\\w--[a-z]])", "q", false},
        {"([[a-c][x-z]])", "y", true},
        {"([[a-c][x-z]])", "m", false},
        {"([^[a-c]])", "d", true},
        {"([^[a-c]])", "b", false},
        {"([^\\d])", "1", false},
        {"([\\p{L}--\\p{Ll}])", "A", true},
        {"([\\p{L}--\\p{Ll}])", "a", false},
        {"(\\p{Script=Greek})", "\xCE\xB1", true},
        {"(\\p{General_Category=Lu})", "a", false},
        // An empty class matches nothing; its complement matches every code point.
        {"([])", "a", false},
        {"([^])", "\n", true},
        // Quantifiers, alternatives, look-arounds and named groups pass through.
        {"(a{2,3})", "aaa", true},
        {"((?<x>a)|b)", "b", true},
        {"((?!a)[a-c])", "b", true},
        {"((?=b)[a-c]*?)", "bc", true},
        // A back reference to a group that did not take part matches the empty string.
        {"((?:(?<x>a)|b)\\k<x>c)", "bc", true},
    }};
    for (const Row& row : rows) {
        const auto component = compile(row.pattern);
        ASSERT_TRUE(component.has_value()) << row.pattern;
        EXPECT_EQ(matches(*component, row.input), row.match)
            << row.pattern << " against " << row.input;
    }
}

TEST(PatternRegexp, IgnoreCaseFoldsUnicode) {
    const auto component = compile("stra\xC3\x9F"
                                   "e",
                                   true);
    ASSERT_TRUE(component.has_value());
    EXPECT_TRUE(matches(*component, "STRA\xE1\xBA\x9E"
                                    "E"));        // U+1E9E, capital sharp s
    EXPECT_FALSE(matches(*component, "STRASSE")); // simple case folding only
}

TEST(PatternRegexp, RefusesWhatTheVFlagRefuses) {
    const std::array<std::string_view, 27> patterns{
        // PCRE2's own syntax, which ECMAScript does not read.
        "((?>a))", "((?|a))", "((?#x))", "((?i:a))", "(\\a)", "(\\e)", "(\\Qa\\E)", "(\\A)",
        "(\\z)", "(\\K)", "(\\h)", "(\\x{41})",
        // Identity escapes and lone braces are errors with the "u" and "v" flags.
        "(\\-)", "(\\y)", "(a{)", "(a})", "(a])",
        // Class syntax that the "v" flag reserves or requires escaped.
        "([a-])", "([a&&&b])", "([a--])", "([ab&&c])", "([a||b])", "([z-a])",
        // Assertions cannot be quantified.
        "((?=a)*a)", "(a\\b+)", "(^?a)",
        // A lone surrogate cannot stand in UTF-8.
        "(\\uD800)"};
    for (const std::string_view pattern : patterns) {
        const auto component = compile(pattern);
        ASSERT_FALSE(component.has_value()) << pattern;
        EXPECT_EQ(component.error(), PatternError::invalid_regexp) << pattern;
    }
}

// A pattern's own named groups take capture numbers; the standard's groups still get theirs.
TEST(PatternRegexp, NamedGroupsInsideDoNotShiftTheGroups) {
    const auto component = compile(":a((?<x>b)c):d(e)");
    ASSERT_TRUE(component.has_value());
    const auto match_data = component->make_match_data();
    ASSERT_TRUE(component->matches("bce", match_data.get()));
    const auto groups = component->groups("bce", match_data.get());
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0], (velum::url::GroupValue{"a", "bc"}));
    EXPECT_EQ(groups[1], (velum::url::GroupValue{"d", "e"}));
}

// Backtracking without end stops at the match limits and counts as no match.
TEST(PatternRegexp, RunawayBacktrackingIsNoMatch) {
    const auto component = compile("((?:a|aa)+b)");
    ASSERT_TRUE(component.has_value());
    EXPECT_FALSE(matches(*component, std::string(5000, 'a')));
    EXPECT_TRUE(matches(*component, "aaab"));
}

} // namespace

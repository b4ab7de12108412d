/*
 * Tests the two pattern types that ACL entries are built from. GlobPattern is compiled from a
 * shell-style pattern and matched against a whole window or web view label. RemoteOrigin keeps a
 * URL pattern's source text together with its compiled form. Compile failures return an
 * AclPatternError holding the error kind, the failing text and, for URL patterns only, the URL
 * error.
 */
#include "ipc/acl_entry.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct GlobCase {
    std::string pattern;
    std::string label;
    bool matches;
};

TEST(GlobPattern, MatchesWholeLabelsCaseSensitively) {
    // '*' and '?' match any character, including '/' and a leading '.'. Brackets take a set, or
    // its complement with '!'. A pattern must cover the label to its end, and case counts.
    const std::vector<GlobCase> cases = {
        {"main", "main", true},
        {"main", "Main", false},
        {"main", "main2", false},
        {"main", "mai", false},
        {"main", "", false},
        {"ma?n", "main", true},
        {"ma?n", "man", false},
        {"m*", "m", true},
        {"m*", "mirror/view", true},
        {"*", "", true},
        {"[mn]ain", "nain", true},
        {"[!m]ain", "main", false},
        {"[!m]ain", "rain", true},
        // "/" and a leading "." are ordinary characters.
        {"a*b", "a/b", true},
        {"*main", ".main", true},
        {"?main", ".main", true},
        // A label that holds a NUL is not its prefix.
        {"main", "main\0evil"s, false},
        {"main*", "main\0"s, false},
    };
    for (const GlobCase& c : cases) {
        const auto glob = velum::GlobPattern::compile(c.pattern);
        ASSERT_TRUE(glob) << c.pattern;
        EXPECT_EQ(glob->matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
    }
}

// A NUL inside the pattern is refused at compile time, with no URL error attached.
TEST(GlobPattern, RefusesAPatternThatTheMatcherWouldCutShort) {
    const auto glob = velum::GlobPattern::compile("main\0*"s);
    ASSERT_FALSE(glob);
    EXPECT_EQ(glob.error().error, velum::AclError::invalid_label_pattern);
    EXPECT_FALSE(glob.error().url_error);
}

TEST(RemoteOrigin, KeepsItsTextAndCompiledPattern) {
    const auto origin = velum::RemoteOrigin::compile("https://example.com");
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->text, "https://example.com");
    // Path, query and fragment do not affect the match, but an explicit non-default port does.
    EXPECT_TRUE(origin->pattern.test(*velum::url::parse("https://example.com/a?b#c")));
    EXPECT_FALSE(origin->pattern.test(*velum::url::parse("https://example.com:8443/")));
}

TEST(RemoteOrigin, ReportsTheFailingTextAndTheUrlPatternError) {
    const auto origin = velum::RemoteOrigin::compile("https://exa mple.com");
    ASSERT_FALSE(origin);
    const velum::AclPatternError& error = origin.error();
    EXPECT_EQ(error.error, velum::AclError::invalid_url_pattern);
    EXPECT_EQ(error.pattern, "https://exa mple.com");
    ASSERT_TRUE(error.url_error);
    EXPECT_EQ(velum::describe(error), "invalid URL pattern \"https://exa mple.com\": " +
                                          std::string(velum::url::describe(*error.url_error)));
}

} // namespace

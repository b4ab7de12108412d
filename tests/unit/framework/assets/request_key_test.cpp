#include "assets/request_key.hpp"

#include <gtest/gtest.h>

namespace {

using velum::assets::fallback_keys;
using velum::assets::key_of;
using velum::assets::request_path;

struct KeyCase {
    std::string_view uri;
    std::string_view path;
    std::string_view key;
};

class RequestKey : public testing::TestWithParam<KeyCase> {};

TEST_P(RequestKey, PathAndKey) {
    const KeyCase& c = GetParam();
    const std::string path = request_path(c.uri);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(key_of(path), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RequestKey,
    testing::Values(
        KeyCase{"velum://localhost/", "index.html", "/index.html"},
        KeyCase{"velum://localhost", "index.html", "/index.html"},
        KeyCase{"velum://localhost/pricing", "pricing", "/pricing"},
        KeyCase{"velum://localhost/pricing/", "pricing", "/pricing"},
        KeyCase{"velum://localhost/pricing/index.html", "pricing/index.html",
                "/pricing/index.html"},
        // Query and fragment are cut at whichever comes first.
        KeyCase{"velum://localhost/assets/app.js?v=2#top", "assets/app.js", "/assets/app.js"},
        KeyCase{"velum://localhost/a#frag?not-a-query", "a", "/a"},
        KeyCase{"velum://localhost/?x=1", "index.html", "/index.html"},
        KeyCase{"velum://localhost/#/route", "index.html", "/index.html"},
        // Another host under the same scheme takes the path as empty.
        KeyCase{"velum://example.invalid/pricing", "index.html", "/index.html"},
        KeyCase{"velum:/pricing", "index.html", "/index.html"},
        KeyCase{"velum://localhost/priv%61cy/", "privacy", "/privacy"},
        KeyCase{"velum://localhost/caf%C3%A9.txt", "caf\xC3\xA9.txt", "/caf\xC3\xA9.txt"},
        // Escapes that decode to invalid UTF-8 become U+FFFD, one per maximal bad sequence.
        KeyCase{"velum://localhost/a%FFb",
                "a\xEF\xBF\xBD"
                "b",
                "/a\xEF\xBF\xBD"
                "b"},
        KeyCase{"velum://localhost/%C3", "\xEF\xBF\xBD", "/\xEF\xBF\xBD"},
        KeyCase{"velum://localhost/%E2%82", "\xEF\xBF\xBD", "/\xEF\xBF\xBD"},
        // A malformed escape stays as written.
        KeyCase{"velum://localhost/100%zz", "100%zz", "/100%zz"},
        // A path that began with "//" keeps one "/" of its own as the key.
        KeyCase{"velum://localhost//x", "/x", "/x"}, KeyCase{"velum://localhost/%2Fx", "/x", "/x"},
        KeyCase{"velum://localhost//", "", "/"},
        // No normalisation of "." and "..".
        KeyCase{"velum://localhost/a/./b/../c", "a/./b/../c", "/a/./b/../c"},
        KeyCase{"velum://localhost/../secret", "../secret", "/../secret"},
        // Only one trailing "/" is dropped.
        KeyCase{"velum://localhost/docs//", "docs/", "/docs/"},
        KeyCase{"velum://localhost/Index.html", "Index.html", "/Index.html"}));

TEST(FallbackKeys, TriesPathThenHtmlThenFolderPageThenWorkspace) {
    EXPECT_EQ(fallback_keys("pricing"),
              (std::array<std::string, 4>{"/pricing", "/pricing.html", "/pricing/index.html",
                                          "/index.html"}));
    EXPECT_EQ(fallback_keys("/x"),
              (std::array<std::string, 4>{"/x", "/x.html", "/x/index.html", "/index.html"}));
    EXPECT_EQ(fallback_keys("index.html"),
              (std::array<std::string, 4>{"/index.html", "/index.html.html",
                                          "/index.html/index.html", "/index.html"}));
}

} // namespace

// The local content scheme's answers over the packed fixture: fallback chain, MIME rule and
// headers, without a web view.
#include "assets/asset_response.hpp"
#include "assets/embedded_assets.hpp"
#include "fixture_files.hpp"
#include "fixture_pages.hpp"

#include <gtest/gtest.h>

namespace {

using velum::EmbeddedAssets;
using velum::assets::answer_request;

// Echoed back as the Access-Control-Allow-Origin value on every answer.
constexpr std::string_view origin = "https://mirvex.app";

// One row: the URI asked for, and the Content-Type the answer must carry.
struct AnswerCase {
    std::string_view uri;
    // The fixture file whose content is the body.
    std::string_view file;
    std::string_view type;
};

class Answer : public testing::TestWithParam<AnswerCase> {
protected:
    // Each case builds its assets from the packed fixture pages.
    const EmbeddedAssets assets{fixture_pages::page_set()};
};

// Every answer here is 200 with exactly two headers, the origin first and the type second.
TEST_P(Answer, StatusHeadersAndBody) {
    const AnswerCase& c = GetParam();
    // answer_request needs no web view: it maps the URI straight to a status, headers and body.
    const auto response = answer_request(assets, c.uri, origin);
    EXPECT_EQ(response.status, 200);
    ASSERT_EQ(response.headers.size(), 2u);
    EXPECT_EQ(response.headers[0].first, "Access-Control-Allow-Origin");
    EXPECT_EQ(response.headers[0].second, origin);
    EXPECT_EQ(response.headers[1].first, "Content-Type");
    EXPECT_EQ(response.headers[1].second, c.type) << c.uri;
    EXPECT_EQ(response.body.text(), asset_test::fixture_file(c.file)) << c.uri;
}

// The root with or without a slash, a folder with or without a trailing slash, percent escapes,
// and a query or fragment all reach the stored file. A wrong case, another host and a ../ path all
// end at /index.html. The escapes %C3%A9 are decoded to the same two bytes the stored name holds.
INSTANTIATE_TEST_SUITE_P(
    Table, Answer,
    testing::Values(
        AnswerCase{"velum://localhost/", "/index.html", "text/html"},
        AnswerCase{"velum://localhost", "/index.html", "text/html"},
        AnswerCase{"velum://localhost/index.html", "/index.html", "text/html"},
        AnswerCase{"velum://localhost/pricing", "/pricing/index.html", "text/html"},
        AnswerCase{"velum://localhost/pricing/", "/pricing/index.html", "text/html"},
        AnswerCase{"velum://localhost/pricing/index.html", "/pricing/index.html", "text/html"},
        AnswerCase{"velum://localhost/priv%61cy/", "/privacy/index.html", "text/html"},
        // The ".html" fallback; the page starts with white space and "<HTML>".
        AnswerCase{"velum://localhost/about", "/about.html", "text/html"},
        AnswerCase{"velum://localhost/assets/app.js?v=2#top", "/assets/app.js", "text/javascript"},
        AnswerCase{"velum://localhost/assets/styles.css", "/assets/styles.css", "text/css"},
        // Not in the set: the workspace page, sniffed as HTML whatever the suffix.
        AnswerCase{"velum://localhost/media/missing.png", "/index.html", "text/html"},
        AnswerCase{"velum://localhost/Index.html", "/index.html", "text/html"},
        AnswerCase{"velum://other.invalid/pricing/", "/index.html", "text/html"},
        AnswerCase{"velum://localhost/../index.html", "/index.html", "text/html"},
        AnswerCase{"velum://localhost/media/dot.png", "/media/dot.png", "image/png"},
        AnswerCase{"velum://localhost/media/clip.webm", "/media/clip.webm", "video/webm"},
        AnswerCase{"velum://localhost/assets/orb.svg", "/assets/orb.svg", "image/svg+xml"},
        AnswerCase{"velum://localhost/sitemap.xml", "/sitemap.xml", "text/xml"},
        AnswerCase{"velum://localhost/verification.xml", "/verification.xml", "text/xml"},
        AnswerCase{"velum://localhost/scripts/setup.sh", "/scripts/setup.sh", "text/x-shellscript"},
        AnswerCase{"velum://localhost/site.webmanifest", "/site.webmanifest", "text/html"},
        AnswerCase{"velum://localhost/product.json", "/product.json", "application/json"},
        AnswerCase{"velum://localhost/robots.txt", "/robots.txt", "text/plain"},
        AnswerCase{"velum://localhost/caf%C3%A9.txt", "/caf\xC3\xA9.txt", "text/plain"}));

// The body is compared with fixed text rather than with the fixture file, so an HTML answer may
// differ from its stored bytes; the PNG in the next test must not.
TEST(AnswerText, HtmlGoesOutAsValidUtf8) {
    const EmbeddedAssets assets(fixture_pages::page_set());
    const auto response = answer_request(assets, "velum://localhost/broken.html", origin);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body.text(), "<!doctype html>\n<p>broken \xEF\xBF\xBD\xEF\xBF\xBD bytes "
                                    "\xEF\xBF\xBD</p>\n");
}

TEST(AnswerText, OtherFilesPassAsStored) {
    const EmbeddedAssets assets(fixture_pages::page_set());
    const auto response = answer_request(assets, "velum://localhost/media/dot.png", origin);
    EXPECT_EQ(response.body.text(), asset_test::fixture_file("/media/dot.png"));
}

// With an empty page set nothing is found, not even the fallback page. The message carries the
// request path with one leading slash and the query removed and with percent escapes decoded, so
// "/" becomes index.html and "//x" keeps "/x".
TEST(AnswerMiss, NoWorkspacePageGivesStatus500WithTheRequestPath) {
    const EmbeddedAssets empty(velum::assets::PageSet{});
    for (const auto& [uri, body] :
         std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"velum://localhost/pricing/?x=1", "asset not found: pricing"},
             {"velum://localhost/", "asset not found: index.html"},
             {"velum://localhost/priv%61cy", "asset not found: privacy"},
             {"velum://localhost//x", "asset not found: /x"}}) {
        // Origin "null" is passed through to the header as given.
        const auto response = answer_request(empty, uri, "null");
        EXPECT_EQ(response.status, 500);
        ASSERT_EQ(response.headers.size(), 2u);
        EXPECT_EQ(response.headers[0].first, "Access-Control-Allow-Origin");
        EXPECT_EQ(response.headers[0].second, "null");
        EXPECT_EQ(response.headers[1].first, "Content-Type");
        EXPECT_EQ(response.headers[1].second, "text/plain");
        EXPECT_EQ(response.body.text(), body);
    }
}

} // namespace

/*
 * Tests the two steps of ACL lookup. page_origin classifies a page URL as a local page or as a
 * remote page carrying its URL. access_lookup finds a command's row in a CommandTable and returns
 * pointers to the entries that admit the request's window label, web view label and origin. The
 * fixture has one row of five entries, and kept turns the returned pointers back into row
 * positions, so each case lists the entries that admitted. An absent grant gives no positions; a
 * grant that is present is expected never to be empty.
 */
#include "ipc/acl_lookup.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

velum::PageOrigin origin_of(std::string_view text) {
    auto url = velum::url::parse(text);
    EXPECT_TRUE(url) << text;
    return velum::page_origin(*url);
}

TEST(PageOrigin, LocalOnlyForTheLocalSchemeAndHostAsText) {
    // Only the local scheme with host text exactly localhost counts as local; port, userinfo and
    // path do not matter. An upper-case host, a longer host, an IP address or a missing authority
    // makes the page remote.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"velum://localhost", true},
        {"velum://localhost/index.html", true},
        {"velum://localhost:8080/a?b#c", true},
        {"velum://user@localhost/", true},
        {"velum://LOCALHOST/", false},
        {"velum://localhost.evil/", false},
        {"velum://127.0.0.1/", false},
        {"velum:localhost", false},
        {"VELUM://localhost/", true}, // the parser lowercases the scheme
        {"http://localhost/", false},
        {"https://mirvex.app/?surface=desktop", false},
    };
    for (const auto& [text, local] : cases) {
        const velum::PageOrigin origin = origin_of(text);
        EXPECT_EQ(std::holds_alternative<velum::LocalPage>(origin), local) << text;
    }
}

TEST(PageOrigin, RemoteCarriesThePageUrl) {
    const velum::PageOrigin origin = origin_of("https://mirvex.app:443/a");
    const auto* remote = std::get_if<velum::RemotePage>(&origin);
    ASSERT_NE(remote, nullptr);
    // The parser drops the default port 443, as href shows.
    EXPECT_EQ(remote->url.href(), "https://mirvex.app/a");
}

std::vector<velum::GlobPattern> globs(std::vector<std::string> texts) {
    std::vector<velum::GlobPattern> out;
    for (const std::string& text : texts) {
        out.push_back(*velum::GlobPattern::compile(text));
    }
    return out;
}

velum::CommandAccessEntry make_entry(std::optional<std::string> remote,
                                     std::vector<std::string> windows,
                                     std::vector<std::string> webviews) {
    // With no remote pattern the entry is local.
    velum::EntryOrigin origin = velum::LocalOrigin{};
    if (remote) {
        origin = *velum::RemoteOrigin::compile(*remote);
    }
    return velum::CommandAccessEntry{std::move(origin), globs(std::move(windows)),
                                     globs(std::move(webviews)), std::nullopt};
}

// One row whose entries differ in origin and labels, so each case shows which of them admit.
class AccessLookup : public testing::Test {
protected:
    // Entry 0 is local for window main; 1 is a.test for main; 2 is b.test paths for web views
    // side*; 3 is local for window other or web view inner; 4 is a.test for windows ma?n or web
    // view never.
    AccessLookup() {
        std::vector<velum::CommandAccessEntry> entries;
        entries.push_back(make_entry(std::nullopt, {"main"}, {}));
        entries.push_back(make_entry("https://a.test", {"main"}, {}));
        entries.push_back(make_entry("https://b.test/*", {}, {"side*"}));
        entries.push_back(make_entry(std::nullopt, {"other"}, {"inner"}));
        entries.push_back(make_entry("https://a.test", {"ma?n"}, {"never"}));
        table.emplace("plugin:x|run", std::move(entries));
    }

    std::vector<std::size_t> kept(std::string_view command, std::string_view url,
                                  std::string_view window, std::string_view webview) const {
        const velum::PageOrigin origin = origin_of(url);
        const auto grant = velum::access_lookup(table, command, {window, webview, origin});
        std::vector<std::size_t> positions;
        if (grant) {
            EXPECT_FALSE(grant->empty());
            const auto& row = table.at(std::string(command));
            for (const velum::CommandAccessEntry* entry : *grant) {
                // Subtracting the row's first element gives the position, which works because the
                // grant points into the table's own row.
                positions.push_back(static_cast<std::size_t>(entry - row.data()));
            }
        }
        return positions;
    }

    velum::CommandTable table;
};

struct LookupCase {
    std::string url;
    std::string window;
    std::string webview;
    std::vector<std::size_t> kept;
};

TEST_F(AccessLookup, KeepsTheAdmittingEntriesInRowOrder) {
    // {1, 4} for a.test shows that every admitting entry is kept, not just the first. Port 8443
    // and plain http each change the origin, so both a.test entries fail; the window Main matches
    // neither main nor ma?n.
    const std::vector<LookupCase> cases = {
        {"velum://localhost/", "main", "main", {0}},
        {"https://a.test/any?q#f", "main", "main", {1, 4}},
        {"https://a.test:8443/", "main", "main", {}},
        {"http://a.test/", "main", "main", {}},
        // A local entry never admits a remote page, a remote entry never a local page.
        {"https://c.test/", "main", "main", {}},
        // Web view label patterns admit whatever the window is called.
        {"https://b.test/x", "nowhere", "sidebar", {2}},
        {"https://b.test/x", "main", "main", {}},
        // Either label list may admit: the web view "inner", or else the window "other".
        {"velum://localhost/", "other", "x", {3}},
        {"velum://localhost/", "x", "inner", {3}},
        {"velum://localhost/", "x", "y", {}},
        {"https://a.test/", "Main", "main", {}},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(kept("plugin:x|run", c.url, c.window, c.webview), c.kept)
            << c.url << " window " << c.window << " webview " << c.webview;
    }
}

// Row names are not normalised: a change of case, a trailing space, truncation or an extra
// character misses the row, and an empty name finds nothing.
TEST_F(AccessLookup, FindsRowsByExactBytesOnly) {
    for (std::string_view name : {"plugin:x|Run", "plugin:x|run ", "plugin:x|ru", "x|run",
                                  "Plugin:x|run", "plugin:x|run|", ""}) {
        EXPECT_TRUE(kept(name, "velum://localhost/", "main", "main").empty()) << name;
    }
    EXPECT_EQ(kept("plugin:x|run", "velum://localhost/", "main", "main"),
              std::vector<std::size_t>{0});
}

} // namespace

/*
 * Checks window_origin against a table: each case's url goes in, and the result must equal its
 * origin, which is the scheme and host with any port that is not the scheme's default, while the
 * path, query and user info are dropped.
 */
#include "assets/window_origin.hpp"

#include <gtest/gtest.h>

namespace {

struct OriginCase {
    std::string_view url;
    std::string_view origin;
};

class WindowOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(WindowOrigin, FromTheUrlTheWebViewWasCreatedWith) {
    EXPECT_EQ(velum::assets::window_origin(GetParam().url), GetParam().origin);
}

// The host comes back lower-cased and an IPv6 literal keeps its brackets. The velum scheme gets a
// real origin, but data, about and file URLs and text that is not a URL all give the string
// "null".
INSTANTIATE_TEST_SUITE_P(
    Table, WindowOrigin,
    testing::Values(
        OriginCase{"https://mirvex.app/?surface=desktop", "https://mirvex.app"},
        OriginCase{"https://www.mirvex.app/x", "https://www.mirvex.app"},
        OriginCase{"https://mirvex.app:8443/?surface=desktop", "https://mirvex.app:8443"},
        // A port that is the scheme's default is not named.
        OriginCase{"https://mirvex.app:443/", "https://mirvex.app"},
        OriginCase{"http://127.0.0.1:80/", "http://127.0.0.1"},
        OriginCase{"http://[::1]:8080/", "http://[::1]:8080"},
        OriginCase{"https://user:pw@MIRVEX.app/", "https://mirvex.app"},
        OriginCase{"velum://localhost/index.html", "velum://localhost"},
        OriginCase{"velum://localhost:9/", "velum://localhost:9"},
        OriginCase{"data:text/html,<p>hi</p>", "null"}, OriginCase{"about:blank", "null"},
        OriginCase{"file:///home/user/page.html", "null"}, OriginCase{"not a url", "null"}));

} // namespace

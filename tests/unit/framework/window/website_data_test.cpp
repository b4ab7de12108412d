/*
 * Checks how the website data and cache folders are derived from the application id, optional
 * data-home and cache-home values and a home folder, with the cookie file placed in the data
 * folder. Every case runs through website_data_folders with the home folder "/home/u".
 */
#include "window/website_data.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(WebsiteDataFolders, FollowTheBaseDirectoryRules) {
    struct Case {
        std::optional<std::string_view> data_home;
        std::optional<std::string_view> cache_home;
        std::string data;
        std::string cache;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "/home/u/.local/share/app.mirvex.desktop",
         "/home/u/.cache/app.mirvex.desktop"},
        {"/xdg/data", "/xdg/cache", "/xdg/data/app.mirvex.desktop",
         "/xdg/cache/app.mirvex.desktop"},
        // Only an absolute path counts; an empty or relative one falls back to the home folder.
        {"", "", "/home/u/.local/share/app.mirvex.desktop", "/home/u/.cache/app.mirvex.desktop"},
        {"relative/data", "cache", "/home/u/.local/share/app.mirvex.desktop",
         "/home/u/.cache/app.mirvex.desktop"},
    };
    for (const auto& c : cases) {
        const auto folders =
            velum::website_data_folders("app.mirvex.desktop", c.data_home, c.cache_home, "/home/u");
        EXPECT_EQ(folders.data, c.data);
        EXPECT_EQ(folders.cache, c.cache);
        // In every case the cookie file sits in the data folder.
        EXPECT_EQ(folders.cookies, c.data + "/cookies.sqlite");
    }
}

} // namespace

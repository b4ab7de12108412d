#include "context/access_table.hpp"
#include "context/build_settings.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(RemoteOriginPatterns, NameBothWebOriginsBareAndWithAnyPath) {
    EXPECT_EQ(mirvex::remote_origin_patterns("mirvex.app"),
              (std::array<std::string, 4>{"https://mirvex.app", "https://mirvex.app/*",
                                          "https://www.mirvex.app", "https://www.mirvex.app/*"}));
}

TEST(CommandAccessTable, HoldsNinetyFourRowsOfTheSameFiveEntries) {
    const auto table = mirvex::command_access_table(mirvex::APP_HOST);
    ASSERT_TRUE(table);
    // 94 names: the 93 component commands that the catalogue's default sets resolve to, plus the
    // page command "open_external".
    ASSERT_EQ(table->size(), 94u);
    EXPECT_EQ(table->begin()->first, "open_external");
    EXPECT_EQ(table->rbegin()->first, "plugin:window|title");
    EXPECT_TRUE(table->contains("plugin:app|velum_version"));

    const auto remote = mirvex::remote_origin_patterns(mirvex::APP_HOST);
    for (const auto& [name, entries] : *table) {
        ASSERT_EQ(entries.size(), 5u) << name;
        EXPECT_TRUE(std::holds_alternative<velum::LocalOrigin>(entries[0].origin)) << name;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const velum::CommandAccessEntry& entry = entries[i];
            if (i > 0) {
                const auto* origin = std::get_if<velum::RemoteOrigin>(&entry.origin);
                ASSERT_NE(origin, nullptr) << name << " " << i;
                // Entry 0 is the local origin, so entry i matches remote pattern i - 1.
                EXPECT_EQ(origin->text, remote[i - 1]);
            }
            ASSERT_EQ(entry.window_labels.size(), 1u);
            EXPECT_EQ(entry.window_labels.front().text(), "main");
            EXPECT_TRUE(entry.webview_labels.empty());
            EXPECT_FALSE(entry.scope_key);
        }
    }
}

TEST(CommandAccessTable, IsAnErrorWhenTheHostCannotStandInAUrlPattern) {
    const auto table = mirvex::command_access_table("mirvex app");
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().error, velum::AclError::invalid_url_pattern);
    EXPECT_EQ(table.error().pattern, "https://mirvex app");
    EXPECT_TRUE(table.error().url_error);
}

} // namespace

/*
 * Checks the build settings derived from the host, and the configuration record built from them.
 * `record()` builds the record once and every test reads that same object. The tests cover
 * identity, app and security defaults, build settings, bundle icons and component settings. Most
 * fields must stay absent or empty, so a new setting shows up as a failure here.
 */
#include "context/build_settings.hpp"
#include "context/config_record.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <ranges>
#include <string>
#include <vector>

namespace {

const velum::Config& record() {
    // A function-local static, so the record is built on the first call and shared by all tests in
    // the process.
    static const velum::Config config = mirvex::config_record(std::source_location::current());
    return config;
}

// The labels of `host` in reverse order: "b.a" for "a.b".
std::string reversed_labels(std::string_view host) {
    std::vector<std::string_view> labels;
    for (const auto label : std::views::split(host, '.')) {
        labels.emplace_back(label.begin(), label.end());
    }
    std::string reversed;
    for (const std::string_view label : labels | std::views::reverse) {
        // A dot goes before every label except the first one written.
        if (!reversed.empty()) {
            reversed += '.';
        }
        reversed += label;
    }
    return reversed;
}

// The build's host may be any; the rest follows from it.
TEST(BuildSettings, DeriveTheIdentifierAndTheDefaultUrlFromTheHost) {
    const std::string host(mirvex::APP_HOST);
    // Example: the host "mirvex.app" gives the identifier "app.mirvex.desktop".
    EXPECT_EQ(mirvex::APP_IDENTIFIER, reversed_labels(host) + ".desktop");
    EXPECT_EQ(mirvex::DEFAULT_APP_URL, "https://" + host + "/?surface=desktop");
    EXPECT_EQ(mirvex::DEFAULT_APP_URL.size(), 25 + host.size());
    if (host == "mirvex.app") {
        EXPECT_EQ(mirvex::APP_IDENTIFIER, "app.mirvex.desktop");
    }
}

TEST(ConfigRecord, HoldsTheIdentityUnchanged) {
    const auto& config = record();
    EXPECT_EQ(config.schema, std::nullopt);
    EXPECT_EQ(config.product_name, "mirvex");
    EXPECT_EQ(config.main_binary_name, std::nullopt);
    EXPECT_EQ(config.version, "0.1.0");
    EXPECT_EQ(config.identifier, mirvex::APP_IDENTIFIER);
    // The single-instance component claims this name on the session bus.
    EXPECT_TRUE(g_dbus_is_name((config.identifier + ".SingleInstance").c_str()));
}

TEST(ConfigRecord, DeclaresNoWindowAndNoPolicyAndTurnsOnlyTheGlobalApiOn) {
    const auto& app = record().app;
    EXPECT_TRUE(app.windows.empty());
    EXPECT_FALSE(app.tray_icon);
    EXPECT_FALSE(app.macos_private_api);
    EXPECT_TRUE(app.with_global_api);
    EXPECT_FALSE(app.enable_gtk_app_id);

    const auto& security = app.security;
    EXPECT_FALSE(security.csp);
    EXPECT_FALSE(security.dev_csp);
    EXPECT_FALSE(security.freeze_prototype);
    // The setting is a variant; std::get throws if it holds something other than a bool, and the
    // test then fails.
    EXPECT_EQ(std::get<bool>(security.dangerous_disable_asset_csp_modification), false);
    EXPECT_TRUE(security.asset_protocol.scope.allow.empty());
    EXPECT_TRUE(security.asset_protocol.scope.deny.empty());
    EXPECT_FALSE(security.asset_protocol.enable);
    EXPECT_TRUE(std::holds_alternative<velum::BrownfieldPattern>(security.pattern));
    EXPECT_TRUE(security.capabilities.empty());
    EXPECT_FALSE(security.headers);
}

TEST(ConfigRecord, ParsesTheDevelopmentUrlAndKeepsOtherBuildSettingsAtTheirDefaults) {
    const auto& build = record().build;
    ASSERT_TRUE(build.dev_url);
    // The development URL must parse and serialise back to exactly the default URL text.
    EXPECT_EQ(build.dev_url->href(), mirvex::DEFAULT_APP_URL);
    EXPECT_EQ(build.frontend_dist, "../public");
    EXPECT_FALSE(build.runner);
    EXPECT_FALSE(build.before_dev_command);
    EXPECT_FALSE(build.before_build_command);
    EXPECT_FALSE(build.before_bundle_command);
    EXPECT_FALSE(build.features);
    EXPECT_FALSE(build.remove_unused_commands);
    EXPECT_TRUE(build.additional_watch_folders.empty());
}

TEST(ConfigRecord, ListsTheSixBundleIconsInOrder) {
    const auto& bundle = record().bundle;
    EXPECT_TRUE(bundle.active);
    EXPECT_TRUE(std::holds_alternative<velum::AllTargets>(bundle.targets));
    EXPECT_EQ(bundle.icon, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                     "icons/128x128@2x.png", "icons/icon.icns",
                                                     "icons/icon.ico", "icons/icon.png"}));
    // The first PNG of the list is the window icon's picture.
    const auto first_png = std::ranges::find_if(
        bundle.icon, [](const std::string& path) { return path.ends_with(".png"); });
    EXPECT_EQ(*first_png, "icons/32x32.png");
    EXPECT_FALSE(bundle.publisher);
    EXPECT_FALSE(bundle.file_associations);
    EXPECT_TRUE(bundle.linux_desktop.deb.empty());
}

TEST(ConfigRecord, GivesOnlyTheDeepLinkComponentSettingsWithOneScheme) {
    const auto& components = record().components;
    // One entry only: single-instance takes no settings here, and deep-link has one scheme.
    ASSERT_EQ(components.size(), 1u);
    EXPECT_FALSE(components.contains("single-instance"));
    ASSERT_TRUE(components.contains("deep-link"));
    EXPECT_EQ(components.at("deep-link"),
              nlohmann::json::parse(R"({"desktop": {"schemes": ["mirvex"]}})"));
}

} // namespace

/*
 * Builds the velum configuration record from compiled-in constants: the identity fields, the app,
 * bundle and component settings, and a development URL. The URL is parsed at run time, the one
 * step here that can fail.
 */
#include "context/config_record.hpp"

#include "app/fatal.hpp"
#include "context/build_settings.hpp"
#include "context/test_fault.hpp"
#include "url/url.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace mirvex {
namespace {

// In the test build, the fault "context" makes this conversion fail.
std::string_view development_url_text() {
    // The space in this host makes url::parse fail, so the unwrap of the development URL reports a
    // fatal error that names site.
    return test_fault("context") ? std::string_view("https://mirvex app/?surface=desktop")
                                 : DEFAULT_APP_URL;
}

velum::AppConfig app_settings() {
    velum::AppConfig app;
    app.security = velum::SecurityConfig{};
    app.with_global_api = true;
    return app;
}

velum::BundleConfig bundle_settings() {
    velum::BundleConfig bundle;
    bundle.icon.assign(BUNDLE_ICONS.begin(), BUNDLE_ICONS.end());
    bundle.active = true;
    bundle.targets = velum::AllTargets{};
    return bundle;
}

velum::ComponentConfig component_settings() {
    velum::ComponentConfig components;
    // Together with the next lines, this gives the entry {"desktop": {"schemes": ["mirvex"]}}
    // under the key "deep-link".
    nlohmann::json schemes = nlohmann::json::array({std::string(DEEP_LINK_SCHEME)});
    nlohmann::json desktop = {{"schemes", std::move(schemes)}};
    nlohmann::json deep_link = {{"desktop", std::move(desktop)}};
    components.emplace("deep-link", std::move(deep_link));
    return components;
}

} // namespace

velum::Config config_record(std::source_location site) {
    velum::Config config;
    config.product_name = std::string(PRODUCT_NAME);
    config.version = std::string(VERSION);
    config.identifier = std::string(APP_IDENTIFIER);

    config.app = app_settings();

    config.build.dev_url = velum::unwrap(velum::url::parse(development_url_text()), site);
    config.build.frontend_dist = std::string(CONTENT_ROOT);

    config.bundle = bundle_settings();
    config.components = component_settings();
    return config;
}

} // namespace mirvex

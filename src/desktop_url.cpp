#include "src/desktop_url.hpp"

#include "context/build_settings.hpp"
#include "url/form.hpp"

#include <cstdlib>
#include <glib.h>
#include <string>
#include <vector>

namespace mirvex {
namespace {

constexpr std::string_view SURFACE_KEY = "surface";
constexpr std::string_view SURFACE_VALUE = "desktop";

bool is_accepted(const velum::url::Url& url) {
    if (url.scheme() != "https" || !url.has_host()) {
        return false;
    }
    const auto host = url.hostname();
    return host == APP_HOST || (host.starts_with("www.") && host.substr(4) == APP_HOST);
}

// Every pair of the query but those named exactly "surface", in order, repeats included.
std::vector<velum::url::FormPair> kept_query_pairs(std::string_view query) {
    std::vector<velum::url::FormPair> kept;
    for (const auto& pair : velum::url::FormPairs{query}) {
        if (pair.name != SURFACE_KEY) {
            kept.push_back(pair);
        }
    }
    return kept;
}

} // namespace

std::expected<velum::url::Url, velum::url::ParseError>
desktop_url_from(std::optional<std::string_view> variable, std::string_view fallback) {
    auto chosen = velum::url::parse(variable.value_or(fallback));
    // The fallback is not checked by is_accepted. When the variable is unset, the fallback is
    // parsed twice.
    if (!chosen || !is_accepted(*chosen)) {
        chosen = velum::url::parse(fallback);
        if (!chosen) {
            return chosen;
        }
    }
    auto pairs = kept_query_pairs(chosen->query().value_or(""));
    // For example, ?a=1&surface=web&b=2 becomes ?a=1&b=2&surface=desktop.
    pairs.push_back({std::string{SURFACE_KEY}, std::string{SURFACE_VALUE}});
    velum::url::set_form_query(*chosen, pairs);
    return chosen;
}

std::expected<velum::url::Url, velum::url::ParseError> desktop_url() {
    const std::string name{DESKTOP_URL_VARIABLE};
    const char* value = std::getenv(name.c_str());
    std::optional<std::string_view> variable;
    // A value that is not UTF-8 counts as unset, so the fallback is used.
    if (value != nullptr && g_utf8_validate(value, -1, nullptr)) {
        variable = value;
    }
    return desktop_url_from(variable, DEFAULT_APP_URL);
}

} // namespace mirvex

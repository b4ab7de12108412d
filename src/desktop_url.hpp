#pragma once
// The start URL of the main window.
#include <expected>
#include <optional>
#include <string_view>

#include "url/error.hpp"
#include "url/url.hpp"

namespace mirvex {

inline constexpr std::string_view DESKTOP_URL_VARIABLE = "MIRVEX_DESKTOP_URL";

// The start URL for a given value of MIRVEX_DESKTOP_URL (nullopt when unset or not valid
// Unicode) and a given fallback text: the value when it names an https address on APP_HOST or
// "www." + APP_HOST, else the fallback; either way with every "surface" pair of its query dropped
// and "surface=desktop" appended. Fails only when the fallback itself does not parse.
std::expected<velum::url::Url, velum::url::ParseError>
desktop_url_from(std::optional<std::string_view> variable, std::string_view fallback);

// desktop_url_from with the environment's MIRVEX_DESKTOP_URL and DEFAULT_APP_URL.
std::expected<velum::url::Url, velum::url::ParseError> desktop_url();

} // namespace mirvex

#pragma once
// Where a deep link leads: the page of the web service that the main window opens for it.
#include "url/url.hpp"

#include <optional>
#include <string_view>

namespace mirvex {

// The deep-link target of `text` when it is a billing success link ("mirvex://billing/success")
// or an auth callback link ("mirvex://auth/callback"), built on `base` (DEFAULT_APP_URL) with the
// link's payment keys, or its sign-in code and return path, copied in link order. nullopt for
// every other text, and when `base` does not parse.
std::optional<velum::url::Url> deep_link_target(std::string_view text, std::string_view base);

} // namespace mirvex

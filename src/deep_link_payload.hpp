#pragma once
// The payload of the new-link event, as the deep-link listener reads it.
#include "url/url.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace mirvex {

// The URLs of a payload that is a JSON array of strings each of which parses as an absolute URL,
// with nothing but white space after the array; nullopt for any other payload, so that one bad
// element drops the whole event.
std::optional<std::vector<velum::url::Url>> read_new_url_payload(std::string_view payload);

} // namespace mirvex

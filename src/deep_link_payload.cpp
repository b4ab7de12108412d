/*
 * Reads a new-link payload all or nothing: a non-array, a non-string element or an element that
 * does not parse as a URL yields nullopt.
 */
#include "src/deep_link_payload.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace mirvex {

std::optional<std::vector<velum::url::Url>> read_new_url_payload(std::string_view payload) {
    // With exceptions off, malformed JSON comes back as a discarded value, which is not an array.
    const auto json = nlohmann::json::parse(payload, nullptr, false);
    if (!json.is_array()) {
        return std::nullopt;
    }
    std::vector<velum::url::Url> links;
    links.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_string()) {
            return std::nullopt;
        }
        auto link = velum::url::parse(element.get_ref<const std::string&>());
        if (!link) {
            return std::nullopt;
        }
        links.push_back(std::move(*link));
    }
    return links;
}

} // namespace mirvex

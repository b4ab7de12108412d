/*
 * Chooses the type of an answer by sniffing the body first. It falls back to a fixed suffix table,
 * and anything outside the table is treated as HTML.
 */
#include "assets/mime.hpp"

#include "assets/sniff.hpp"

#include <utility>

namespace velum::assets {

namespace {

constexpr std::string_view TEXT_PLAIN = "text/plain";
constexpr std::string_view TEXT_HTML = "text/html";

constexpr std::pair<std::string_view, std::string_view> SUFFIX_TYPES[] = {
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", TEXT_HTML},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", TEXT_PLAIN},
};

} // namespace

std::string_view mime_type_of_suffix(std::string_view request_path) noexcept {
    const auto dot = request_path.rfind('.');
    // Example: "a/b.min.js" gives "js". "readme" has no dot, so the whole path is compared.
    // "a.d/readme" gives "d/readme". Both of the last two miss the table and yield text/html.
    const std::string_view suffix =
        dot == std::string_view::npos ? request_path : request_path.substr(dot + 1);
    for (const auto& [known, type] : SUFFIX_TYPES) {
        if (suffix == known) {
            return type;
        }
    }
    return TEXT_HTML;
}

std::string_view mime_type(std::string_view request_path,
                           std::span<const std::uint8_t> body) noexcept {
    // SVG bodies skip sniffing. A sniffed text/plain is also set aside, so that the suffix can
    // name a more specific text type such as CSS or JavaScript.
    if (!request_path.ends_with(".svg")) {
        if (const auto sniffed = sniff(body); sniffed && *sniffed != TEXT_PLAIN) {
            return *sniffed;
        }
    }
    return mime_type_of_suffix(request_path);
}

} // namespace velum::assets

#include "assets/mime.hpp"

#include "assets/sniff.hpp"

#include <utility>

namespace velum::assets {

namespace {

constexpr std::string_view text_plain = "text/plain";
constexpr std::string_view text_html = "text/html";

constexpr std::pair<std::string_view, std::string_view> suffix_types[] = {
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", text_html},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", text_plain},
};

} // namespace

std::string_view mime_type_of_suffix(std::string_view request_path) noexcept {
    const auto dot = request_path.rfind('.');
    const std::string_view suffix =
        dot == std::string_view::npos ? request_path : request_path.substr(dot + 1);
    for (const auto& [known, type] : suffix_types) {
        if (suffix == known) {
            return type;
        }
    }
    return text_html;
}

std::string_view mime_type(std::string_view request_path,
                           std::span<const std::uint8_t> body) noexcept {
    if (!request_path.ends_with(".svg")) {
        if (const auto sniffed = sniff(body); sniffed && *sniffed != text_plain) {
            return *sniffed;
        }
    }
    return mime_type_of_suffix(request_path);
}

} // namespace velum::assets

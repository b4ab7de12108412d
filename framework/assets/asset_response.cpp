/*
 * Turns a request URI into a complete answer. Each fallback key is tried against the provider,
 * HTML is made into valid UTF-8, and a MIME type is chosen. The first key that hits wins, and a
 * miss on every key becomes a plain-text error answer.
 */
#include "assets/asset_response.hpp"

#include "assets/mime.hpp"
#include "assets/request_key.hpp"
#include "url/utf8.hpp"

namespace velum::assets {

namespace {

constexpr std::uint16_t STATUS_OK = 200;
constexpr std::uint16_t STATUS_INTERNAL_ERROR = 500;
constexpr std::string_view NOT_FOUND_TYPE = "text/plain";

// HTML goes out as UTF-8 text: invalid sequences become U+FFFD. Valid pages pass untouched.
Bytes as_utf8_text(Bytes body) {
    if (url::is_valid_utf8(body.text())) {
        return body;
    }
    return Bytes::copy_of(url::utf8_decode_without_bom(body.text()));
}

} // namespace

std::optional<Asset> resolve_asset(const AssetProvider& provider, std::string_view path) {
    // Example: for path "docs" the keys are "/docs", "/docs.html", "/docs/index.html" and then
    // "/index.html", so an unknown path falls back to the root page when one exists.
    for (const std::string& key : fallback_keys(path)) {
        auto body = provider.get(key);
        if (!body) {
            continue;
        }
        if (key.ends_with(".html")) {
            body = as_utf8_text(std::move(*body));
        }
        // The type comes from the request path, not from the key that hit. So "docs" served from
        // "/docs.html" is typed by sniffing, or else by the suffix rule, which gives text/html for
        // a path without a dot.
        const std::string_view type = mime_type(path, body->span());
        return Asset{std::move(*body), type};
    }
    return std::nullopt;
}

AssetResponse answer_request(const AssetProvider& provider, std::string_view uri,
                             std::string_view window_origin) {
    const std::string path = request_path(uri);
    AssetResponse response;
    response.headers.emplace_back(ALLOW_ORIGIN_HEADER, window_origin);
    if (auto asset = resolve_asset(provider, path)) {
        response.status = STATUS_OK;
        response.headers.emplace_back(CONTENT_TYPE_HEADER, asset->mime_type);
        response.body = std::move(asset->body);
        return response;
    }
    // A miss answers 500, not 404, and echoes the request path in the text body.
    response.status = STATUS_INTERNAL_ERROR;
    response.headers.emplace_back(CONTENT_TYPE_HEADER, NOT_FOUND_TYPE);
    std::string text(NOT_FOUND_PREFIX);
    text += path;
    response.body = Bytes::copy_of(text);
    return response;
}

} // namespace velum::assets

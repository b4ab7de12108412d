#include "assets/asset_response.hpp"

#include "assets/mime.hpp"
#include "assets/request_key.hpp"
#include "url/utf8.hpp"

namespace velum::assets {

namespace {

constexpr std::uint16_t status_ok = 200;
constexpr std::uint16_t status_internal_error = 500;
constexpr std::string_view not_found_type = "text/plain";

// HTML goes out as UTF-8 text: invalid sequences become U+FFFD. Valid pages pass untouched.
Bytes as_utf8_text(Bytes body) {
    if (url::is_valid_utf8(body.text())) {
        return body;
    }
    return Bytes::copy_of(url::utf8_decode_without_bom(body.text()));
}

} // namespace

std::optional<Asset> resolve_asset(const AssetProvider& provider, std::string_view path) {
    for (const std::string& key : fallback_keys(path)) {
        auto body = provider.get(key);
        if (!body) {
            continue;
        }
        if (key.ends_with(".html")) {
            body = as_utf8_text(std::move(*body));
        }
        const std::string_view type = mime_type(path, body->span());
        return Asset{std::move(*body), type};
    }
    return std::nullopt;
}

AssetResponse answer_request(const AssetProvider& provider, std::string_view uri,
                             std::string_view window_origin) {
    const std::string path = request_path(uri);
    AssetResponse response;
    response.headers.emplace_back(allow_origin_header, window_origin);
    if (auto asset = resolve_asset(provider, path)) {
        response.status = status_ok;
        response.headers.emplace_back(content_type_header, asset->mime_type);
        response.body = std::move(asset->body);
        return response;
    }
    response.status = status_internal_error;
    response.headers.emplace_back(content_type_header, not_found_type);
    std::string text(not_found_prefix);
    text += path;
    response.body = Bytes::copy_of(text);
    return response;
}

} // namespace velum::assets

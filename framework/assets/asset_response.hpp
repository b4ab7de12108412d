#pragma once
// The answer of the local content scheme to one request: the fallback chain over the provider,
// the HTML text rule, the MIME rule and the headers. No GLib: the scheme glue turns this into a
// WebKit response, and it runs on a worker thread.
#include "assets/asset_provider.hpp"
#include "assets/bytes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velum::assets {

inline constexpr std::string_view ALLOW_ORIGIN_HEADER = "Access-Control-Allow-Origin";
inline constexpr std::string_view CONTENT_TYPE_HEADER = "Content-Type";
inline constexpr std::string_view NOT_FOUND_PREFIX = "asset not found: ";

// What the look-up chain yields for a request path.
struct Asset {
    Bytes body;
    std::string_view mime_type;
};

struct AssetResponse {
    std::uint16_t status = 200;
    // In the order in which they are sent.
    std::vector<std::pair<std::string_view, std::string>> headers;
    Bytes body;
};

// The first hit of the fallback chain for `path`, HTML as valid UTF-8, with its MIME type; none
// when every key misses.
std::optional<Asset> resolve_asset(const AssetProvider& provider, std::string_view path);

// The whole answer to a request for `uri` from a web view whose origin is `window_origin`.
AssetResponse answer_request(const AssetProvider& provider, std::string_view uri,
                             std::string_view window_origin);

} // namespace velum::assets

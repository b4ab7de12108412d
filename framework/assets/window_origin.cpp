#include "assets/window_origin.hpp"

#include "url/url.hpp"

namespace velum::assets {

namespace {
constexpr std::string_view OPAQUE_ORIGIN = "null";
}

std::string window_origin(std::string_view created_with) {
    const auto url = url::parse(created_with);
    // An empty host (a "file" URL) names no origin either.
    if (!url || url->scheme() == "data" || !url->has_host() || url->hostname().empty()) {
        return std::string(OPAQUE_ORIGIN);
    }
    std::string origin;
    origin.append(url->scheme()).append("://").append(url->hostname());
    // The parser drops a port that is the scheme's default, so any port left is named.
    if (const std::string_view port = url->port(); !port.empty()) {
        origin.append(":").append(port);
    }
    return origin;
}

} // namespace velum::assets

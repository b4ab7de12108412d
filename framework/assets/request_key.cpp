/*
 * Turns a scheme URI into a request path, and then into the ordered page-set keys to try. Every
 * key carries exactly one leading slash.
 */
#include "assets/request_key.hpp"

#include "url/percent_encoding.hpp"
#include "url/utf8.hpp"

namespace velum::assets {

std::string request_path(std::string_view uri) {
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string_view path;
    if (uri.starts_with(LOCAL_CONTENT_ORIGIN)) {
        path = uri.substr(LOCAL_CONTENT_ORIGIN.size());
    }
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    // Decoding happens after the trailing slash is trimmed, so an encoded trailing "%2F" survives
    // as a slash.
    std::string decoded = url::utf8_decode_without_bom(url::percent_decode(path));
    if (decoded.empty()) {
        return "index.html";
    }
    if (decoded.front() == '/') {
        decoded.erase(0, 1);
    }
    return decoded;
}

std::string key_of(std::string_view path) {
    if (path.starts_with('/')) {
        return std::string(path);
    }
    std::string key;
    key.reserve(path.size() + 1);
    key += '/';
    key += path;
    return key;
}

std::array<std::string, 4> fallback_keys(std::string_view path) {
    const std::string key = key_of(path);
    return {key, key + ".html", key + "/index.html", key_of("index.html")};
}

} // namespace velum::assets

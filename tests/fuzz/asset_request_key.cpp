// Request to key must survive any request URI: the request path is valid UTF-8 and every key of
// the fallback chain begins with "/". The first byte chooses whether the rest is put under the
// local content origin, so that both branches are reached.
#include "assets/request_key.hpp"
#include "url/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace assets = velum::assets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string uri = (data[0] & 1) != 0
                                ? std::string(assets::LOCAL_CONTENT_ORIGIN) + std::string(rest)
                                : std::string(rest);
    const std::string path = assets::request_path(uri);
    if (!velum::url::is_valid_utf8(path)) {
        __builtin_trap();
    }
    for (const std::string& key : assets::fallback_keys(path)) {
        if (!key.starts_with('/')) {
            __builtin_trap();
        }
    }
    return 0;
}

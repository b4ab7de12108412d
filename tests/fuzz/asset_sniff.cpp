// The sniffer and the MIME rule must survive any body and read nothing past it (ASan watches the
// fuzzer's exact-size buffer). The first byte splits off a request path for the MIME rule.
#include "assets/mime.hpp"
#include "assets/sniff.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace assets = velum::assets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> body(data, size);
    if (const auto type = assets::sniff(body); type && type->empty()) {
        __builtin_trap();
    }
    if (size == 0) {
        return 0;
    }
    const std::size_t path_length = data[0] % 16 < size - 1 ? data[0] % 16 : size - 1;
    const std::string_view path(reinterpret_cast<const char*>(data + 1), path_length);
    if (assets::mime_type(path, body.subspan(1 + path_length)).empty()) {
        __builtin_trap();
    }
    return 0;
}

/*
 * Copies text into a fresh malloc buffer. Empty text still gets one byte, so the pointer is not
 * null while the size stays zero.
 */
#include "assets/bytes.hpp"

#include <cstring>
#include <new>

namespace velum::assets {

Bytes Bytes::copy_of(std::string_view text) {
    auto* memory = static_cast<std::uint8_t*>(std::malloc(text.empty() ? 1 : text.size()));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    if (!text.empty()) {
        std::memcpy(memory, text.data(), text.size());
    }
    return Bytes(std::unique_ptr<std::uint8_t, FreeDeleter>(memory), text.size());
}

} // namespace velum::assets

#include "assets/brotli_decode.hpp"

#include <brotli/decode.h>
#include <new>

namespace velum::assets {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const noexcept {
        BrotliDecoderDestroyInstance(state);
    }
};
using DecoderPtr = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

// Resizes `buffer` to `capacity` bytes, keeping its content.
void grow(std::unique_ptr<std::uint8_t, FreeDeleter>& buffer, std::size_t capacity) {
    auto* grown = static_cast<std::uint8_t*>(std::realloc(buffer.get(), capacity));
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    static_cast<void>(buffer.release());
    buffer.reset(grown);
}

} // namespace

std::optional<Bytes> decode_brotli(std::span<const std::uint8_t> stream) {
    DecoderPtr decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        throw std::bad_alloc();
    }
    std::unique_ptr<std::uint8_t, FreeDeleter> buffer;
    std::size_t capacity = stream.empty() ? 1 : stream.size();
    grow(buffer, capacity);

    const std::uint8_t* next_in = stream.data();
    std::size_t available_in = stream.size();
    std::size_t size = 0;
    for (;;) {
        std::uint8_t* next_out = buffer.get() + size;
        std::size_t available_out = capacity - size;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        size = capacity - available_out;
        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            if (available_in != 0) {
                return std::nullopt;
            }
            return Bytes(std::move(buffer), size);
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            capacity *= 2;
            grow(buffer, capacity);
            break;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        case BROTLI_DECODER_RESULT_ERROR:
            return std::nullopt;
        }
    }
}

} // namespace velum::assets

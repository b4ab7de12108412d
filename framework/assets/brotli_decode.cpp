/*
 * Decodes one Brotli stream into a malloc-owned buffer that doubles as it fills. Any failure
 * returns none instead of throwing.
 */
#include "assets/brotli_decode.hpp"

#include <brotli/decode.h>

namespace velum::assets {

namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const noexcept {
        BrotliDecoderDestroyInstance(state);
    }
};
using DecoderPtr = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

// Resizes `buffer` to `capacity` bytes, keeping its content. On failure `buffer` stays as it was.
bool grow(std::unique_ptr<std::uint8_t, FreeDeleter>& buffer, std::size_t capacity) noexcept {
    // realloc on a null pointer behaves like malloc, which is how the first call allocates.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(buffer.get(), capacity));
    if (grown == nullptr) {
        return false;
    }
    // realloc has already freed or moved the old block, so ownership is dropped without freeing
    // before the new pointer is adopted.
    static_cast<void>(buffer.release());
    buffer.reset(grown);
    return true;
}

} // namespace

std::optional<Bytes> decode_brotli(std::span<const std::uint8_t> stream) noexcept {
    DecoderPtr decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    std::unique_ptr<std::uint8_t, FreeDeleter> buffer;
    // At least one byte is asked for, because a zero-size realloc may return null, and that would
    // count as a failure.
    std::size_t capacity = stream.empty() ? 1 : stream.size();
    if (!decoder || !grow(buffer, capacity)) {
        return std::nullopt;
    }

    const std::uint8_t* next_in = stream.data();
    std::size_t available_in = stream.size();
    std::size_t size = 0;
    for (;;) {
        std::uint8_t* next_out = buffer.get() + size;
        std::size_t available_out = capacity - size;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // The decoder advances next_out itself, so the written size is recovered from the space
        // left. For example, capacity 100 with 40 bytes left means 60 bytes are written.
        size = capacity - available_out;
        switch (result) {
        case BROTLI_DECODER_RESULT_SUCCESS:
            if (available_in != 0) {
                return std::nullopt;
            }
            return Bytes(std::move(buffer), size);
        case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
            // After growing, the next pass resumes writing at the current size, so bytes already
            // decoded are kept.
            capacity *= 2;
            if (!grow(buffer, capacity)) {
                return std::nullopt;
            }
            break;
        case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        case BROTLI_DECODER_RESULT_ERROR:
            return std::nullopt;
        }
    }
}

} // namespace velum::assets

/*
 * Produces Brotli streams for the pack tool. quality_for picks the text quality for content that
 * passes the UTF-8 check and the media quality otherwise. compress runs the one-shot encoder.
 * compress_cached first looks for a file named after the digest, quality and window, and after
 * encoding stores the new stream there.
 */
#include "compress.hpp"

#include "url/utf8.hpp"

#include <brotli/encode.h>
#include <fstream>
#include <sstream>

namespace pack_pages {

int quality_for(std::string_view content) {
    return velum::url::is_valid_utf8(content) ? text_quality : media_quality;
}

std::expected<std::string, std::string> compress(std::string_view content, int quality) {
    // The buffer starts at the encoder's worst-case bound. size goes in as the room available and
    // comes back as the stream's length, which the buffer is then trimmed to.
    std::string stream(BrotliEncoderMaxCompressedSize(content.size()), '\0');
    std::size_t size = stream.size();
    // Text mode only when quality equals text_quality, which quality_for returns for UTF-8
    // content.
    const BrotliEncoderMode mode = quality == text_quality ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC;
    if (BrotliEncoderCompress(quality, window_bits, mode, content.size(),
                              reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                              reinterpret_cast<std::uint8_t*>(stream.data())) != BROTLI_TRUE) {
        return std::unexpected(std::string("brotli encoder failed"));
    }
    stream.resize(size);
    return stream;
}

std::expected<std::string, std::string> compress_cached(std::string_view content,
                                                        std::string_view digest, int quality,
                                                        const std::filesystem::path& cache) {
    // For example, "<digest>-q11-w22.br", so a change of quality or window never reuses an older
    // stream.
    const auto file = cache / (std::string(digest) + "-q" + std::to_string(quality) + "-w" +
                               std::to_string(window_bits) + ".br");
    if (std::ifstream in(file, std::ios::binary); in) {
        std::ostringstream stream;
        stream << in.rdbuf();
        // A cache file that opens but fails mid-read falls through to encoding afresh.
        if (!in.bad()) {
            return std::move(stream).str();
        }
    }
    auto stream = compress(content, quality);
    if (!stream) {
        return stream;
    }
    // A stream is written under a temporary name first, so an interrupted build leaves no
    // truncated stream behind for the next one to trust.
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    const auto partial = std::filesystem::path(file).concat(".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(stream->data(), static_cast<std::streamsize>(stream->size()));
        if (!out) {
            return std::unexpected("cannot write " + partial.string());
        }
    }
    // The stream only appears under its final name once it has been fully written.
    std::filesystem::rename(partial, file, error);
    if (error) {
        return std::unexpected("cannot write " + file.string() + ": " + error.message());
    }
    return stream;
}

} // namespace pack_pages

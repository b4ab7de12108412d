#pragma once
// Decoding of one stored page-set stream.
#include "assets/bytes.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace velum::assets {

// Decodes `stream`, which must be exactly one complete Brotli stream. The output buffer starts
// as large as the stream (media barely compress, so they fit at once) and doubles when full.
// A stream that is corrupt, truncated or followed by extra bytes yields none, and so does one
// whose decoder or output cannot be allocated: the asset worker that calls it must not throw.
std::optional<Bytes> decode_brotli(std::span<const std::uint8_t> stream) noexcept;

} // namespace velum::assets

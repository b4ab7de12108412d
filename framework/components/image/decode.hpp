#pragma once
// Images from encoded bytes (PNG, JPEG, ICO and every other format that gdk-pixbuf reads) and
// from files.
#include "components/image/image.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace velum::image {

// Refuses images with a side above MAX_SIDE before their pixels are allocated.
std::expected<Image, std::string> decode(std::span<const std::uint8_t> bytes);

// Reads the file at `path` (relative to the working folder unless absolute) and decodes it.
std::expected<Image, std::string> decode_file(const std::string& path);

} // namespace velum::image

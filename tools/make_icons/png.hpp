#pragma once
// PNG encoding of an icon picture.
#include "picture.hpp"

#include <expected>
#include <string>
#include <vector>

namespace make_icons {

// A PNG of 8-bit RGBA with the image's straight alpha.
std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image);

} // namespace make_icons

#pragma once
// Icon containers of the desktop platforms, each holding the picture at several sizes.
#include "bytes.hpp"
#include "picture.hpp"

#include <expected>
#include <string>

namespace make_icons {

// An .ico file: 32-bit bitmaps with their transparency masks below 256 pixels, a PNG at 256.
std::expected<Bytes, std::string> make_ico();

// An .icns file: PNG elements from 16 to 1024 pixels, high-density variants included.
std::expected<Bytes, std::string> make_icns();

} // namespace make_icons

#pragma once
// The product's icon picture: a dark blue-grey square with softened corners and a thin, partly
// transparent white rim, crossed in its lower part by a bright blue bar; transparent around it.
#include <cstdint>
#include <vector>

namespace make_icons {

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Image {
    std::uint32_t size = 0;
    std::vector<std::uint8_t> rgba;
};

// The picture drawn at `size` x `size` pixels, anti-aliased at every edge.
Image draw_icon(std::uint32_t size);

} // namespace make_icons

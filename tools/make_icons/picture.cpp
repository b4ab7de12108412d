#include "picture.hpp"

#include <algorithm>
#include <cmath>

namespace make_icons {
namespace {

// Premultiplied colour while layers are composed.
struct Pixel {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

struct Colour {
    double r;
    double g;
    double b;
};

constexpr Colour SQUARE{0x2b / 255.0, 0x34 / 255.0, 0x40 / 255.0};
constexpr Colour BAR{0x1f / 255.0, 0x8f / 255.0, 0xff / 255.0};
constexpr Colour RIM{1.0, 1.0, 1.0};
constexpr double RIM_OPACITY = 0.45;

// Fractions of the icon's side.
constexpr double MARGIN = 1.0 / 16.0;
constexpr double CORNER_RADIUS = 5.0 / 32.0;
constexpr double BAR_TOP = 0.62;
constexpr double BAR_BOTTOM = 0.76;

struct Box {
    double left;
    double top;
    double right;
    double bottom;
    double radius;
};

// Signed distance in pixels from (x, y) to the edge of a rounded box, negative inside.
double distance_to(const Box& box, double x, double y) {
    const double half_width = (box.right - box.left) / 2;
    const double half_height = (box.bottom - box.top) / 2;
    const double qx = std::abs(x - (box.left + half_width)) - half_width + box.radius;
    const double qy = std::abs(y - (box.top + half_height)) - half_height + box.radius;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - box.radius;
}

// The share of the pixel centred on (x, y) that the box covers, from its distance to the edge:
// a one-pixel ramp, which is what smooths the edges.
double coverage(const Box& box, double x, double y) {
    return std::clamp(0.5 - distance_to(box, x, y), 0.0, 1.0);
}

Box inset(const Box& box, double by) {
    return Box{box.left + by, box.top + by, box.right - by, box.bottom - by,
               std::max(box.radius - by, 0.0)};
}

void paint_over(Pixel& pixel, const Colour& colour, double alpha) {
    const double keep = 1 - alpha;
    pixel.r = colour.r * alpha + pixel.r * keep;
    pixel.g = colour.g * alpha + pixel.g * keep;
    pixel.b = colour.b * alpha + pixel.b * keep;
    pixel.a = alpha + pixel.a * keep;
}

std::uint8_t to_byte(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

} // namespace

Image draw_icon(std::uint32_t size) {
    const double side = size;
    const Box square{side * MARGIN, side * MARGIN, side * (1 - MARGIN), side * (1 - MARGIN),
                     side * CORNER_RADIUS};
    // At least a pixel wide, so that the smallest sizes still show it.
    const Box rim_inside = inset(square, std::max(1.0, side / 48));
    const Box bar{-side, side * BAR_TOP, 2 * side, side * BAR_BOTTOM, 0};

    Image image{size, std::vector<std::uint8_t>(std::size_t{size} * size * 4)};
    for (std::uint32_t row = 0; row < size; ++row) {
        for (std::uint32_t column = 0; column < size; ++column) {
            const double x = column + 0.5;
            const double y = row + 0.5;
            const double in_square = coverage(square, x, y);
            Pixel pixel;
            paint_over(pixel, SQUARE, in_square);
            paint_over(pixel, BAR, coverage(bar, x, y) * in_square);
            paint_over(pixel, RIM, RIM_OPACITY * (in_square - coverage(rim_inside, x, y)));

            const std::uint8_t alpha = to_byte(pixel.a);
            if (alpha == 0) {
                continue;
            }
            std::uint8_t* out = &image.rgba[(std::size_t{row} * size + column) * 4];
            out[0] = to_byte(pixel.r / pixel.a);
            out[1] = to_byte(pixel.g / pixel.a);
            out[2] = to_byte(pixel.b / pixel.a);
            out[3] = alpha;
        }
    }
    return image;
}

} // namespace make_icons

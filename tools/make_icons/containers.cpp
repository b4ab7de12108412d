/*
 * Builds the two multi-size icon containers from draw_icon renders. make_ico renders every ICO
 * size and keeps it either as a bottom-up BGRA bitmap with a transparency mask or, at 256, as a
 * PNG. It then writes a little-endian directory whose entries point at the images, which follow
 * back to back. make_icns encodes each listed element as PNG and wraps it in a tag and a
 * big-endian length, all under an "icns" header whose length covers the whole file. The first PNG
 * encoding error is returned unchanged and stops the build.
 */
#include "containers.hpp"

#include "png.hpp"

#include <array>
#include <utility>

namespace make_icons {
namespace {

constexpr std::uint32_t ICO_DIRECTORY_SIZE = 6;
constexpr std::uint32_t ICO_ENTRY_SIZE = 16;
constexpr std::uint32_t BITMAP_HEADER_SIZE = 40;
// Sizes from here on are stored as PNG, which readers accept from this size up.
constexpr std::uint32_t ICO_PNG_FROM = 256;

constexpr std::array ICO_SIZES{16u, 24u, 32u, 48u, 64u, 128u, 256u};

// A bitmap as an icon stores it: header, BGRA rows from the bottom up, then the one-bit mask
// (set where the pixel is transparent) with every row padded to 32 bits. The header's height
// counts the colour rows and the mask rows together.
Bytes ico_bitmap(const Image& image) {
    const std::uint32_t side = image.size;
    // Mask row length in bytes, rounded up to whole 32-bit words: side 16 gives (16 + 31) / 32 * 4
    // = 4, and side 48 gives 8.
    const std::uint32_t mask_row = (side + 31) / 32 * 4;
    Bytes out;
    put_le32(out, BITMAP_HEADER_SIZE);
    put_le32(out, side);
    put_le32(out, side * 2);
    put_le16(out, 1);
    put_le16(out, 32);
    put_le32(out, 0);
    // Colour data plus mask: side 16 gives 16 * 16 * 4 + 4 * 16 = 1088 bytes.
    put_le32(out, side * side * 4 + mask_row * side);
    for (int field = 0; field < 4; ++field) {
        put_le32(out, 0);
    }
    // row-- > 0 runs from side - 1 down to 0 without unsigned wraparound inside the loop, so the
    // bottom row is written first, with each pixel as B, G, R, A.
    for (std::uint32_t row = side; row-- > 0;) {
        for (std::uint32_t column = 0; column < side; ++column) {
            const std::uint8_t* pixel = &image.rgba[(std::size_t{row} * side + column) * 4];
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
        }
    }
    for (std::uint32_t row = side; row-- > 0;) {
        Bytes bits(mask_row);
        for (std::uint32_t column = 0; column < side; ++column) {
            if (image.rgba[(std::size_t{row} * side + column) * 4 + 3] == 0) {
                // Bits fill from the most significant end, so column 9 sets 0x40 in byte 1. Only
                // fully transparent pixels are masked; partial alpha stays in the colour data.
                bits[column / 8] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
            }
        }
        put_bytes(out, bits);
    }
    return out;
}

std::expected<Bytes, std::string> ico_image(std::uint32_t size) {
    const Image image = draw_icon(size);
    // ICO_SIZES ends at 256, so only its last entry takes the PNG path.
    if (size >= ICO_PNG_FROM) {
        return encode_png(image);
    }
    return ico_bitmap(image);
}

// In the directory a width or height of 256 is written as 0.
std::uint8_t ico_dimension(std::uint32_t size) {
    return static_cast<std::uint8_t>(size >= 256 ? 0 : size);
}

struct IcnsElement {
    std::string_view type;
    std::uint32_t pixels;
};

// Several types share a pixel size (32, 64, 256, 512), and each entry is drawn and encoded on its
// own.
constexpr std::array ICNS_ELEMENTS{
    IcnsElement{"icp4", 16},  IcnsElement{"ic11", 32},   IcnsElement{"icp5", 32},
    IcnsElement{"ic12", 64},  IcnsElement{"icp6", 64},   IcnsElement{"ic07", 128},
    IcnsElement{"ic13", 256}, IcnsElement{"ic08", 256},  IcnsElement{"ic14", 512},
    IcnsElement{"ic09", 512}, IcnsElement{"ic10", 1024},
};

constexpr std::uint32_t ICNS_HEADER_SIZE = 8;

} // namespace

std::expected<Bytes, std::string> make_ico() {
    std::vector<Bytes> images;
    for (const std::uint32_t size : ICO_SIZES) {
        auto image = ico_image(size);
        if (!image) {
            return std::unexpected(std::move(image.error()));
        }
        images.push_back(std::move(*image));
    }
    Bytes out;
    put_le16(out, 0);
    put_le16(out, 1);
    put_le16(out, static_cast<std::uint32_t>(images.size()));
    // Images start right after the 6-byte header and the seven 16-byte entries: 6 + 16 * 7 = 118.
    auto offset = static_cast<std::uint32_t>(ICO_DIRECTORY_SIZE + ICO_ENTRY_SIZE * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Images were built in ICO_SIZES order, so index i names the same size in both arrays.
        out.push_back(ico_dimension(ICO_SIZES[i]));
        out.push_back(ico_dimension(ICO_SIZES[i]));
        out.push_back(0);
        out.push_back(0);
        put_le16(out, 1);
        put_le16(out, 32);
        put_le32(out, static_cast<std::uint32_t>(images[i].size()));
        put_le32(out, offset);
        // Each offset is the previous one plus that image's size, matching the order the images
        // are appended below.
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images) {
        put_bytes(out, image);
    }
    return out;
}

std::expected<Bytes, std::string> make_icns() {
    Bytes elements;
    for (const IcnsElement& element : ICNS_ELEMENTS) {
        auto png = encode_png(draw_icon(element.pixels));
        if (!png) {
            return std::unexpected(std::move(png.error()));
        }
        put_tag(elements, element.type);
        // The element length counts its own 8-byte tag-and-length header as well as the PNG.
        put_be32(elements, static_cast<std::uint32_t>(ICNS_HEADER_SIZE + png->size()));
        put_bytes(elements, *png);
    }
    Bytes out;
    put_tag(out, "icns");
    put_be32(out, static_cast<std::uint32_t>(ICNS_HEADER_SIZE + elements.size()));
    put_bytes(out, elements);
    return out;
}

} // namespace make_icons

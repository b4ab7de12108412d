/*
 * Size rules for images and the building of an Image from raw RGBA bytes: both sides must be
 * between 1 and MAX_SIDE, and the byte count must be exactly four per pixel.
 */
#include "components/image/image.hpp"

namespace velum::image {

std::expected<void, std::string> check_size(std::uint64_t width, std::uint64_t height) {
    // Zero is checked first, so 0 x 20000 is reported as having no pixels rather than as too
    // large.
    if (width == 0 || height == 0) {
        return std::unexpected("image of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels has no pixels");
    }
    if (width > MAX_SIDE || height > MAX_SIDE) {
        return std::unexpected("image of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels is larger than " +
                               std::to_string(MAX_SIDE) + " x " + std::to_string(MAX_SIDE));
    }
    return {};
}

std::expected<Image, std::string> from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                            std::uint32_t height) {
    if (auto size = check_size(width, height); !size) {
        return std::unexpected(std::move(size.error()));
    }
    // The product is computed in 64 bits, so it cannot overflow for any pair of 32-bit sides; for
    // example, 2 x 3 needs 24 bytes.
    const std::uint64_t needed = std::uint64_t{width} * height * 4;
    if (rgba.size() != needed) {
        return std::unexpected("image of " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels needs " + std::to_string(needed) +
                               " bytes of RGBA, not " + std::to_string(rgba.size()));
    }
    return Image{width, height, std::move(rgba)};
}

} // namespace velum::image

#pragma once
// An image as pages hand it over and get it back: straight (not premultiplied) RGBA pixels, rows
// from top to bottom, four bytes a pixel.
#include "components/resources/resource_table.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace velum::image {

// Neither side may be longer; the RGBA of the largest image is 1 GiB.
inline constexpr std::uint32_t MAX_SIDE = 16384;

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// A text when a side is zero or above MAX_SIDE.
std::expected<void, std::string> check_size(std::uint64_t width, std::uint64_t height);

// Checks the size and that `rgba` holds exactly width * height * 4 bytes.
std::expected<Image, std::string> from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                            std::uint32_t height);

class ImageResource final : public resources::Resource {
public:
    explicit ImageResource(Image image) : image_(std::move(image)) {}
    std::string_view what() const noexcept override { return "an image"; }
    const Image& image() const noexcept { return image_; }

private:
    Image image_;
};

} // namespace velum::image

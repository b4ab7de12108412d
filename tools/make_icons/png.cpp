/*
 * Encodes an Image as PNG through gdk-pixbuf. The RGBA buffer is wrapped as a square 8-bit pixbuf
 * with alpha and saved to memory at compression level 9. On failure, the GError message is
 * returned instead.
 */
#include "png.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace make_icons {

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image) {
    // Rows are packed with no padding, so the stride passed below is side * 4.
    const int side = static_cast<int>(image.size);
    // The pixbuf only borrows the pixels, which outlive it; gdk-pixbuf keeps alpha straight too.
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(
        image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, side, side, side * 4, nullptr, nullptr);
    g_autofree gchar* buffer = nullptr;
    gsize length = 0;
    g_autoptr(GError) error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", &error, "compression", "9",
                                   nullptr)) {
        return std::unexpected(std::string("PNG encoding failed: ") + error->message);
    }
    // The bytes are copied out because g_autofree releases buffer when the function returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

} // namespace make_icons

/*
 * Checks the window icon against the bundle's 32x32 PNG and against its drawn shape. The icon is
 * read straight from static data, so window_icon() and the context built by inner() must point at
 * the same bytes. The pixel checks index the RGBA buffer row by row through pixel_at.
 */
#include "context/inner.hpp"
#include "context/window_icon.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

namespace {

struct Rgba {
    int r, g, b, a;
};

// Four bytes per pixel and rows of width pixels, so pixel (16, 10) starts at (10 * 32 + 16) * 4 =
// 1344.
Rgba pixel_at(const velum::Icon& icon, std::uint32_t x, std::uint32_t y) {
    const auto* p = &icon.rgba[(y * icon.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Records a failure when window_icon() gives nothing, and returns an empty Icon in its place.
velum::Icon the_icon() {
    const auto icon = mirvex::window_icon();
    EXPECT_TRUE(icon);
    return icon.value_or(velum::Icon{});
}

TEST(WindowIcon, IsThirtyTwoSquarePixelsOfRgbaReferencedInStaticData) {
    const velum::Icon icon = the_icon();
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    EXPECT_EQ(icon.rgba.size(), 4096u);
    // Equal data pointers show that a second call hands out a view of the same static bytes, not a
    // fresh copy.
    EXPECT_EQ(mirvex::window_icon()->rgba.data(), icon.rgba.data());

    const velum::Context context = mirvex::inner(mirvex::PageSet{});
    ASSERT_TRUE(context.window_icon);
    EXPECT_EQ(context.window_icon->rgba.data(), icon.rgba.data());
    EXPECT_EQ(context.window_icon->width, 32u);
    EXPECT_EQ(context.window_icon->height, 32u);
}

TEST(WindowIcon, HoldsThePixelsOfTheBundleIcon) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GdkPixbuf) png = gdk_pixbuf_new_from_file(SOURCE_DIR "/icons/32x32.png", &error);
    ASSERT_NE(png, nullptr) << error->message;
    // Four channels mean the PNG rows are RGBA like the icon. Its row stride may be larger than
    // 128 bytes, so each row is compared on its own.
    ASSERT_EQ(gdk_pixbuf_get_n_channels(png), 4);
    const velum::Icon icon = the_icon();
    const int stride = gdk_pixbuf_get_rowstride(png);
    const guint8* pixels = gdk_pixbuf_read_pixels(png);
    for (std::uint32_t y = 0; y < 32; ++y) {
        // 32 pixels of 4 bytes make each icon row 128 bytes.
        const auto row = icon.rgba.subspan(y * 128, 128);
        EXPECT_TRUE(std::equal(row.begin(), row.end(), pixels + y * stride)) << "row " << y;
    }
}

TEST(WindowIcon, ShowsTheSquareWithItsBarOnATransparentGround) {
    const velum::Icon icon = the_icon();
    // The margin around the square and the corners cut off by its rounding.
    for (std::uint32_t i = 0; i < 32; ++i) {
        for (const auto& [x, y] : {std::pair{i, 0u}, {i, 31u}, {0u, i}, {31u, i}}) {
            EXPECT_EQ(pixel_at(icon, x, y).a, 0) << x << "," << y;
        }
    }
    // These points lie inside the margin yet stay clear because the corners are rounded; (2, 16)
    // below, on the same column, is opaque.
    for (const auto& [x, y] : {std::pair{2u, 2u}, {29u, 2u}, {2u, 29u}, {29u, 29u}}) {
        EXPECT_EQ(pixel_at(icon, x, y).a, 0) << x << "," << y;
    }

    const Rgba body = pixel_at(icon, 16, 10);
    EXPECT_EQ(body.a, 255);
    EXPECT_LT(body.r, 80);
    EXPECT_LT(body.r, body.b);

    const Rgba bar = pixel_at(icon, 16, 22);
    EXPECT_EQ(bar.a, 255);
    EXPECT_GT(bar.b, 230);
    EXPECT_GT(bar.b, bar.r + 150);

    const Rgba rim = pixel_at(icon, 2, 16);
    EXPECT_EQ(rim.a, 255);
    EXPECT_GT(rim.r, body.r + 50);
}

TEST(WindowIcon, KeepsAlphaStraightAtTheSmoothedCorners) {
    const velum::Icon icon = the_icon();
    const Rgba rim = pixel_at(icon, 2, 16);
    int partly_transparent = 0;
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            const Rgba p = pixel_at(icon, x, y);
            if (p.a == 0 || p.a == 255) {
                continue;
            }
            ++partly_transparent;
            // Straight alpha keeps the rim's colour at any opacity; premultiplied colour would
            // fade with it.
            EXPECT_NEAR(p.r, rim.r, 30) << x << "," << y << " alpha " << p.a;
            EXPECT_NEAR(p.b, rim.b, 30) << x << "," << y << " alpha " << p.a;
        }
    }
    EXPECT_GT(partly_transparent, 0);
}

} // namespace

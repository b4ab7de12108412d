// The image component from the page's side: every way in, reading back, closing, and a failure
// text for each bad input.
#include "../resources/components_fixture.hpp"

#include <cstdio>
#include <fstream>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// A 3 x 2 picture with every alpha and colour channel distinct.
Bytes sample_rgba() {
    // Pixel i holds (10i, 200 - i, i², 255 - 40i); for i = 5 that is (50, 195, 25, 55). Six pixels
    // at four bytes each make 24 bytes.
    Bytes rgba;
    for (std::uint8_t i = 0; i < 6; ++i) {
        rgba.insert(rgba.end(),
                    {static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(200 - i),
                     static_cast<std::uint8_t>(i * i), static_cast<std::uint8_t>(255 - 40 * i)});
    }
    return rgba;
}

Bytes encoded(const Bytes& rgba, int width, int height, const char* type) {
    // The pixbuf borrows `rgba`'s buffer: the row stride is width × 4 and no destroy function is
    // given, so `rgba` has to outlive it, and it does, since the pixbuf is released before return.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width,
                                                 height, width * 4, nullptr, nullptr);
    gchar* buffer = nullptr;
    gsize size = 0;
    EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr));
    // The saved bytes are copied out, because the buffer belongs to GLib and is freed with g_free.
    Bytes bytes(buffer, buffer + size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return bytes;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    // Bitwise reflected CRC-32, as PNG chunks carry it. `0u - (crc & 1u)` is all ones when the low
    // bit is set and zero otherwise, so the polynomial is XORed in only after a 1 bit is shifted
    // out.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void put_u32(Bytes& out, std::uint32_t value) {
    // Big-endian: 16385 is written as 00 00 40 01.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// `chunk` starts with its four-byte type, which the length field leaves out; an IHDR chunk of 4 +
// 13 bytes gets length 13. The CRC covers the type and the data together.
void put_chunk(Bytes& png, Bytes chunk) {
    put_u32(png, static_cast<std::uint32_t>(chunk.size() - 4));
    png.insert(png.end(), chunk.begin(), chunk.end());
    put_u32(png, crc32(chunk.data(), chunk.size()));
}

// A PNG whose header claims a huge picture, with the start of a data chunk: the reader learns
// the size when the data begins, and would allocate the pixels then.
Bytes png_header_claiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header = {'I', 'H', 'D', 'R'};
    put_u32(header, width);
    put_u32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    put_chunk(png, std::move(header));
    put_chunk(png, {'I', 'D', 'A', 'T', 0x78, 0x9c, 0x62, 0x60, 0x00, 0x00});
    return png;
}

// Each test gets a fresh set of resource components. Both helpers call as the "main" web view
// unless a label is given.
class ImageComponent : public ::testing::Test {
protected:
    velum::InvokeResponse image(std::string command, json args) {
        return components_.call("image", std::move(command), std::move(args));
    }
    velum::InvokeResponse close(std::uint32_t rid) {
        return components_.call("resources", "close", json{{"rid", rid}});
    }

    velum::testing::ResourceComponents components_;
};

TEST_F(ImageComponent, NewKeepsTheStraightRgbaAndSize) {
    const auto rid = image("new", {{"rgba", sample_rgba()}, {"width", 3}, {"height", 2}});
    ASSERT_TRUE(rid) << rid.error();
    EXPECT_EQ(*image("size", {{"rid", *rid}}), (json{{"width", 3}, {"height", 2}}));
    EXPECT_EQ(*image("rgba", {{"rid", *rid}}), json(sample_rgba()));
}

TEST_F(ImageComponent, EncodedBytesOfEachFormatDecodeToTheSamePixels) {
    const Bytes opaque = [] {
        Bytes rgba = sample_rgba();
        // Alpha is every fourth byte from index 3; setting it to 255 gives the pixels a format
        // without alpha would decode to.
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
        return rgba;
    }();
    for (const char* type : {"png", "ico", "bmp"}) {
        SCOPED_TRACE(type);
        const auto rid = image("from_bytes", {{"bytes", encoded(sample_rgba(), 3, 2, type)}});
        ASSERT_TRUE(rid) << rid.error();
        EXPECT_EQ(*image("size", {{"rid", *rid}}), (json{{"width", 3}, {"height", 2}}));
        const auto rgba = image("rgba", {{"rid", *rid}});
        // BMP may drop alpha or keep it; straight RGBA either way.
        EXPECT_TRUE(*rgba == json(sample_rgba()) || *rgba == json(opaque)) << rgba->dump();
    }
    // JPEG is lossy: only the size and the opaque alpha are exact.
    const auto jpeg = image("from_bytes", {{"bytes", encoded(opaque, 3, 2, "jpeg")}});
    ASSERT_TRUE(jpeg) << jpeg.error();
    // 3 × 2 pixels × 4 bytes is 24, and index 3 is the first pixel's alpha.
    const auto rgba = image("rgba", {{"rid", *jpeg}})->get<Bytes>();
    ASSERT_EQ(rgba.size(), 24u);
    EXPECT_EQ(rgba[3], 255);
}

TEST_F(ImageComponent, FromPathReadsTheFileAndNamesWhatFailed) {
    char folder[] = "/tmp/velum-image-test-XXXXXX";
    // mkdtemp replaces the XXXXXX in `folder` itself, so `folder` then names the new directory.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string png = std::string(folder) + "/picture.png";
    const std::string text = std::string(folder) + "/notes.txt";
    {
        const Bytes bytes = encoded(sample_rgba(), 3, 2, "png");
        // The files are written inside a block so the streams close and flush before the component
        // reads them.
        std::ofstream(png, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        std::ofstream(text) << "not a picture\n";
    }
    const auto rid = image("from_path", {{"path", png}});
    ASSERT_TRUE(rid) << rid.error();
    EXPECT_EQ(*image("rgba", {{"rid", *rid}}), json(sample_rgba()));

    EXPECT_EQ(image("from_path", {{"path", std::string(folder) + "/missing.png"}}).error(),
              "could not read " + std::string(folder) + "/missing.png: No such file or directory");
    EXPECT_EQ(image("from_path", {{"path", std::string(folder)}}).error(),
              "could not read " + std::string(folder) + ": Is a directory");
    // A readable file that is not a picture fails at decoding, not at reading; the decoder's own
    // wording follows the prefix, so only the prefix is checked.
    EXPECT_TRUE(
        image("from_path", {{"path", text}}).error().starts_with("could not decode image: "));
    std::remove(png.c_str());
    std::remove(text.c_str());
    rmdir(folder);
}

TEST_F(ImageComponent, BadInputGetsAFailureTextEach) {
    const auto menu = components_.call("menu", "new", json{{"kind", "Menu"}});
    ASSERT_TRUE(menu) << menu.error();
    const auto menu_rid = (*menu)[0].get<std::uint32_t>();
    Bytes png = encoded(sample_rgba(), 3, 2, "png");
    // The first half of a valid PNG, cut inside its data.
    const Bytes truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    // Both headers break the 16384-pixel limit on one side, and the expected texts show the size
    // is refused before any pixels are decoded.
    const Bytes too_big = png_header_claiming(20000, 20000);
    const Bytes too_wide = png_header_claiming(16385, 1);

    struct Case {
        const char* name;
        const char* command;
        json args;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"unknown rid", "size", {{"rid", 9999}}, "resource id 9999 not found"},
        {"rid of a menu",
         "rgba",
         {{"rid", menu_rid}},
         "resource id " + std::to_string(menu_rid) + " is a menu, not an image"},
        {"no rid", "size", json::object(),
         "invalid args `rid` for command `size`: command size missing required key rid"},
        {"rid as text",
         "size",
         {{"rid", "1"}},
         "invalid args `rid` for command `size`: invalid type: string \"1\", expected an integer "
         "from 0 to 4294967295"},
        {"one byte short",
         "new",
         {{"rgba", Bytes(23, 0)}, {"width", 3}, {"height", 2}},
         "image of 3 x 2 pixels needs 24 bytes of RGBA, not 23"},
        {"one byte over",
         "new",
         {{"rgba", Bytes(25, 0)}, {"width", 3}, {"height", 2}},
         "image of 3 x 2 pixels needs 24 bytes of RGBA, not 25"},
        {"wider than the limit",
         "new",
         {{"rgba", Bytes(4, 0)}, {"width", 16385}, {"height", 1}},
         "image of 16385 x 1 pixels is larger than 16384 x 16384"},
        {"both sides at 2^31",
         "new",
         {{"rgba", Bytes{}}, {"width", 2147483648u}, {"height", 2147483648u}},
         "image of 2147483648 x 2147483648 pixels is larger than 16384 x 16384"},
        {"no pixels",
         "new",
         {{"rgba", Bytes{}}, {"width", 0}, {"height", 5}},
         "image of 0 x 5 pixels has no pixels"},
        {"not bytes",
         "new",
         {{"rgba", {1, 2, 300}}, {"width", 1}, {"height", 1}},
         "invalid args `rgba` for command `new`: invalid value: integer `300`, expected an integer "
         "from 0 to 255"},
        {"truncated PNG", "from_bytes", {{"bytes", truncated}}, ""},
        {"no bytes", "from_bytes", {{"bytes", Bytes{}}}, "could not decode image: no bytes"},
        {"unknown format", "from_bytes", {{"bytes", Bytes{'h', 'e', 'l', 'l', 'o'}}}, ""},
        {"PNG of 20000 x 20000",
         "from_bytes",
         {{"bytes", too_big}},
         "image of 20000 x 20000 pixels is larger than 16384 x 16384"},
        {"PNG of 16385 x 1",
         "from_bytes",
         {{"bytes", too_wide}},
         "image of 16385 x 1 pixels is larger than 16384 x 16384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = image(c.command, c.args);
        ASSERT_FALSE(answer) << answer->dump();
        // An empty text means the decoder's own words follow the prefix, and only the prefix is
        // checked.
        if (c.text.empty()) {
            EXPECT_TRUE(answer.error().starts_with("could not decode image: ")) << answer.error();
        } else {
            EXPECT_EQ(answer.error(), c.text);
        }
    }
    // Nothing failed made a resource: the table holds the menu alone.
    EXPECT_EQ(image("size", {{"rid", menu_rid + 1}}).error(),
              "resource id " + std::to_string(menu_rid + 1) + " not found");
    // A raw byte payload is refused at the first key read, `rid`.
    EXPECT_EQ(components_.call("image", "size", Bytes{1, 2}).error(),
              "invalid args `rid` for command `size`: command size expected a value for key rid "
              "but the IPC call used a bytes payload");
}

TEST_F(ImageComponent, ClosedImagesAndOtherWebviewsImagesAreGone) {
    const auto rid = image("new", {{"rgba", sample_rgba()}, {"width", 3}, {"height", 2}});
    ASSERT_TRUE(rid);
    // The image was made by "main"; the same rid asked for by "other" is not found.
    EXPECT_EQ(components_.call("image", "size", json{{"rid", *rid}}, "other").error(),
              "resource id " + rid->dump() + " not found");
    EXPECT_EQ(*close(rid->get<std::uint32_t>()), nullptr);
    EXPECT_EQ(image("rgba", {{"rid", *rid}}).error(), "resource id " + rid->dump() + " not found");
    // Closing again fails, since the first close took the rid off the table.
    EXPECT_EQ(close(rid->get<std::uint32_t>()).error(),
              "resource id " + rid->dump() + " not found");
    // Unknown commands are refused by name.
    EXPECT_EQ(image("crop", json::object()).error(), "Command crop not found");
}

} // namespace

// make_icons: draws the bundle icons and writes them into a folder.
//
//   make_icons <icons folder>
//
// Writes 32x32.png (also the window icon's source), 128x128.png, 128x128@2x.png, icon.png,
// icon.ico and icon.icns. Not part of the build: the results are committed, and the CMake target
// `icons` runs this again into the repository's icons/.
#include "containers.hpp"
#include "png.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using make_icons::Bytes;
using Maker = std::function<std::expected<Bytes, std::string>()>;

struct Output {
    const char* name;
    Maker make;
};

Maker png_of(std::uint32_t size) {
    return [size] { return make_icons::encode_png(make_icons::draw_icon(size)); };
}

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons <icons folder>\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_icons: %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const Output outputs[] = {
        {"32x32.png", png_of(32)},          {"128x128.png", png_of(128)},
        {"128x128@2x.png", png_of(256)},    {"icon.png", png_of(512)},
        {"icon.ico", make_icons::make_ico}, {"icon.icns", make_icons::make_icns},
    };
    for (const Output& output : outputs) {
        const auto bytes = output.make();
        if (!bytes) {
            std::fprintf(stderr, "make_icons: %s: %s\n", output.name, bytes.error().c_str());
            return 1;
        }
        if (!write_file(folder / output.name, *bytes)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / output.name).c_str());
            return 1;
        }
    }
    return 0;
}

/*
 * Serves the page's "image" commands from a table over a shared WebviewTables. The three making
 * commands each build an Image, then wrap it in an ImageResource. They store it in the requesting
 * web view's table and answer with what that table's add returns. rgba and size look a resource up
 * by its rid in the same web view's table and read the stored image.
 */
#include "components/image/component.hpp"

#include "components/command_table.hpp"
#include "components/image/decode.hpp"
#include "components/resources/commands.hpp"

#include <array>
#include <cstdint>

namespace velum::image {
namespace {

using arguments::Read;

// A side of an image in pixels.
Read<std::uint32_t> read_side(const Invoke& request, std::string_view key) {
    // The bound is UINT32_MAX, so the cast below cannot truncate.
    const auto side = arguments::unsigned_integer(request, key, UINT32_MAX);
    if (!side) {
        return std::unexpected(side.error());
    }
    return static_cast<std::uint32_t>(*side);
}

using Tables = std::shared_ptr<resources::WebviewTables>;

// Shared tail of the making commands: a failed build passes its text on, and a successful one is
// stored.
InvokeResponse keep(const Invoke& request, Tables& tables, std::expected<Image, std::string> made) {
    if (!made) {
        return std::unexpected(std::move(made.error()));
    }
    return tables->add(request.webview_label, std::make_shared<ImageResource>(std::move(*made)));
}

InvokeResponse make_new(const Invoke& request, Tables& tables) {
    // The bytes are read now, but their error is only reported after the size has passed.
    auto rgba = arguments::bytes(request, "rgba");
    const auto width = read_side(request, "width");
    const auto height = read_side(request, "height");
    if (!width || !height) {
        // When both sides fail, the width's error is the one reported.
        return std::unexpected(!width ? width.error() : height.error());
    }
    // The size is checked before the bytes, so that a huge image is refused as such.
    if (auto size = check_size(*width, *height); !size) {
        return std::unexpected(std::move(size.error()));
    }
    if (!rgba) {
        return std::unexpected(std::move(rgba.error()));
    }
    // from_rgba checks the size again and refuses a byte count other than width * height * 4.
    return keep(request, tables, from_rgba(std::move(*rgba), *width, *height));
}

InvokeResponse from_bytes(const Invoke& request, Tables& tables) {
    const auto bytes = arguments::bytes(request, "bytes");
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return keep(request, tables, decode(*bytes));
}

InvokeResponse from_path(const Invoke& request, Tables& tables) {
    const auto path = arguments::string(request, "path");
    if (!path) {
        return std::unexpected(path.error());
    }
    return keep(request, tables, decode_file(*path));
}

Read<std::shared_ptr<ImageResource>> image_of(const Invoke& request, const Tables& tables) {
    const auto rid = resources::read_rid(request);
    if (!rid) {
        return std::unexpected(rid.error());
    }
    // The lookup is limited to the calling web view. "an image" is the wanted text when the rid
    // holds another kind of resource.
    return tables->table().get_as<ImageResource>(request.webview_label, *rid, "an image");
}

InvokeResponse rgba(const Invoke& request, Tables& tables) {
    const auto found = image_of(request, tables);
    if (!found) {
        return std::unexpected(found.error());
    }
    // The pixels go back as a JSON array with one number per byte.
    return nlohmann::json((*found)->image().rgba);
}

InvokeResponse size(const Invoke& request, Tables& tables) {
    const auto found = image_of(request, tables);
    if (!found) {
        return std::unexpected(found.error());
    }
    const Image& image = (*found)->image();
    return nlohmann::json{{"width", image.width}, {"height", image.height}};
}

constexpr std::array<CommandEntry<Tables>, 5> COMMANDS{{
    {"new", make_new},
    {"from_bytes", from_bytes},
    {"from_path", from_path},
    {"rgba", rgba},
    {"size", size},
}};

} // namespace

// Every state gets the same shared tables, so the images live in the tables the caller passed in.
std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables) {
    return table_component<Tables>(
        "image", COMMANDS,
        [tables = std::move(tables)](AppHandle&, const Config&) { return tables; });
}

} // namespace velum::image

#include "components/image/component.hpp"

#include "app/handle.hpp"
#include "components/image/decode.hpp"
#include "components/resources/commands.hpp"

#include <cstdint>
#include <optional>

namespace velum::image {
namespace {

using arguments::Read;

// A side of an image in pixels.
Read<std::uint32_t> read_side(const Invoke& request, std::string_view key) {
    const auto side = arguments::unsigned_integer(request, key, UINT32_MAX);
    if (!side) {
        return std::unexpected(side.error());
    }
    return static_cast<std::uint32_t>(*side);
}

class ImageComponent final : public Component {
public:
    explicit ImageComponent(std::shared_ptr<resources::WebviewTables> tables)
        : tables_(std::move(tables)) {}

    std::string_view name() const noexcept override { return "image"; }

    std::expected<void, std::string> initialize(AppHandle&, const Config&) override {
        commands_ = {
            {"new", [this](const Invoke& request) { return make_new(request); }},
            {"from_bytes", [this](const Invoke& request) { return from_bytes(request); }},
            {"from_path", [this](const Invoke& request) { return from_path(request); }},
            {"rgba", [this](const Invoke& request) { return rgba(request); }},
            {"size", [this](const Invoke& request) { return size(request); }},
        };
        return {};
    }

    bool handle_command(Invoke& request) override {
        return resources::run_command(commands_, request);
    }

private:
    InvokeResponse keep(const Invoke& request, std::expected<Image, std::string> made) {
        if (!made) {
            return std::unexpected(std::move(made.error()));
        }
        return tables_->add(request.webview_label,
                            std::make_shared<ImageResource>(std::move(*made)));
    }

    InvokeResponse make_new(const Invoke& request) {
        auto rgba = arguments::bytes(request, "rgba");
        const auto width = read_side(request, "width");
        const auto height = read_side(request, "height");
        if (!width || !height) {
            return std::unexpected(!width ? width.error() : height.error());
        }
        // The size is checked before the bytes, so that a huge image is refused as such.
        if (auto size = check_size(*width, *height); !size) {
            return std::unexpected(std::move(size.error()));
        }
        if (!rgba) {
            return std::unexpected(std::move(rgba.error()));
        }
        return keep(request, from_rgba(std::move(*rgba), *width, *height));
    }

    InvokeResponse from_bytes(const Invoke& request) {
        const auto bytes = arguments::bytes(request, "bytes");
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return keep(request, decode(*bytes));
    }

    InvokeResponse from_path(const Invoke& request) {
        const auto path = arguments::string(request, "path");
        if (!path) {
            return std::unexpected(path.error());
        }
        return keep(request, decode_file(*path));
    }

    Read<std::shared_ptr<ImageResource>> image_of(const Invoke& request) const {
        const auto rid = resources::read_rid(request);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        return tables_->table().get_as<ImageResource>(request.webview_label, *rid, "an image");
    }

    InvokeResponse rgba(const Invoke& request) const {
        const auto found = image_of(request);
        if (!found) {
            return std::unexpected(found.error());
        }
        return nlohmann::json((*found)->image().rgba);
    }

    InvokeResponse size(const Invoke& request) const {
        const auto found = image_of(request);
        if (!found) {
            return std::unexpected(found.error());
        }
        const Image& image = (*found)->image();
        return nlohmann::json{{"width", image.width}, {"height", image.height}};
    }

    std::shared_ptr<resources::WebviewTables> tables_;
    resources::Commands commands_;
};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables) {
    return std::make_unique<ImageComponent>(std::move(tables));
}

} // namespace velum::image

#include "components/image/component.hpp"

#include "app/handle.hpp"
#include "components/image/decode.hpp"
#include "components/resources/arguments.hpp"
#include "components/resources/commands.hpp"

#include <optional>

namespace velum::image {
namespace {

using resources::Read;

class ImageComponent final : public Component {
public:
    explicit ImageComponent(std::shared_ptr<resources::WebviewTables> tables)
        : tables_(std::move(tables)) {}

    std::string_view name() const noexcept override { return "image"; }

    std::expected<void, std::string> initialize(AppHandle& app, const Config&) override {
        app_.emplace(app);
        commands_ = {
            {"new", [this](const Invoke& r, const nlohmann::json& a) { return make_new(r, a); }},
            {"from_bytes",
             [this](const Invoke& r, const nlohmann::json& a) { return from_bytes(r, a); }},
            {"from_path",
             [this](const Invoke& r, const nlohmann::json& a) { return from_path(r, a); }},
            {"rgba", [this](const Invoke& r, const nlohmann::json& a) { return rgba(r, a); }},
            {"size", [this](const Invoke& r, const nlohmann::json& a) { return size(r, a); }},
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
        return tables_->add(*app_, request.webview_label,
                            std::make_shared<ImageResource>(std::move(*made)));
    }

    InvokeResponse make_new(const Invoke& request, const nlohmann::json& args) {
        auto rgba = resources::read_bytes(args, "rgba");
        const auto width = resources::read_u32(args, "width");
        const auto height = resources::read_u32(args, "height");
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

    InvokeResponse from_bytes(const Invoke& request, const nlohmann::json& args) {
        const auto bytes = resources::read_bytes(args, "bytes");
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        return keep(request, decode(*bytes));
    }

    InvokeResponse from_path(const Invoke& request, const nlohmann::json& args) {
        const auto path = resources::read_string(args, "path");
        if (!path) {
            return std::unexpected(path.error());
        }
        return keep(request, decode_file(*path));
    }

    Read<std::shared_ptr<ImageResource>> image_of(const Invoke& request,
                                                  const nlohmann::json& args) const {
        const auto rid = resources::read_rid(args);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        return tables_->table().get_as<ImageResource>(request.webview_label, *rid, "an image");
    }

    InvokeResponse rgba(const Invoke& request, const nlohmann::json& args) const {
        const auto found = image_of(request, args);
        if (!found) {
            return std::unexpected(found.error());
        }
        return nlohmann::json((*found)->image().rgba);
    }

    InvokeResponse size(const Invoke& request, const nlohmann::json& args) const {
        const auto found = image_of(request, args);
        if (!found) {
            return std::unexpected(found.error());
        }
        const Image& image = (*found)->image();
        return nlohmann::json{{"width", image.width}, {"height", image.height}};
    }

    std::shared_ptr<resources::WebviewTables> tables_;
    std::optional<AppHandle> app_;
    resources::Commands commands_;
};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables) {
    return std::make_unique<ImageComponent>(std::move(tables));
}

} // namespace velum::image

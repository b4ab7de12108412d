#include "components/resources/component.hpp"

#include "components/resources/commands.hpp"

namespace velum::resources {
namespace {

class ResourcesComponent final : public Component {
public:
    explicit ResourcesComponent(std::shared_ptr<WebviewTables> tables)
        : tables_(std::move(tables)) {}

    std::string_view name() const noexcept override { return "resources"; }

    std::expected<void, std::string> initialize(AppHandle&, const Config&) override {
        commands_ = {{"close", [this](const Invoke& request) { return close(request); }}};
        return {};
    }

    bool handle_command(Invoke& request) override { return run_command(commands_, request); }

private:
    InvokeResponse close(const Invoke& request) {
        const auto rid = read_rid(request);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        if (auto closed = tables_->table().close(request.webview_label, *rid); !closed) {
            return std::unexpected(std::move(closed.error()));
        }
        return nullptr;
    }

    std::shared_ptr<WebviewTables> tables_;
    Commands commands_;
};

} // namespace

std::unique_ptr<Component> component(std::shared_ptr<WebviewTables> tables) {
    return std::make_unique<ResourcesComponent>(std::move(tables));
}

} // namespace velum::resources

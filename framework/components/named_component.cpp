/*
 * A Component whose only content is its name: initialize succeeds without doing anything, and
 * handle_command returns false for every command. The factory hands it over as a unique_ptr.
 */
#include "components/named_component.hpp"

namespace velum {
namespace {

class NamedComponent final : public Component {
public:
    explicit NamedComponent(std::string name) : name_(std::move(name)) {}

    std::string_view name() const noexcept override { return name_; }

    std::expected<void, std::string> initialize(AppHandle&, const Config&) override { return {}; }

    bool handle_command(Invoke&) override { return false; }

private:
    std::string name_;
};

} // namespace

std::unique_ptr<Component> named_component(std::string name) {
    return std::make_unique<NamedComponent>(std::move(name));
}

} // namespace velum

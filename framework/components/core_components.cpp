#include "components/core_components.hpp"

#include "components/named_component.hpp"

#include <array>
#include <string>

namespace velum {

std::vector<std::unique_ptr<Component>> core_components() {
    static constexpr std::array<std::string_view, 8> names = {
        "path", "event", "window", "webview", "app", "resources", "image", "menu"};
    std::vector<std::unique_ptr<Component>> components;
    for (const std::string_view name : names) {
        components.push_back(named_component(std::string(name)));
    }
    return components;
}

std::unique_ptr<Component> channel_component() {
    return named_component(std::string(CHANNEL_COMPONENT));
}

} // namespace velum

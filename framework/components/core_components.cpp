/*
 * Builds the fixed list of built-in components: path, event, window, webview, app, and then each
 * component that resources::components() returns. The channel component is built separately by its
 * own function.
 */
#include "components/core_components.hpp"

#include "components/app/component.hpp"
#include "components/channel/component.hpp"
#include "components/event/component.hpp"
#include "components/path/component.hpp"
#include "components/resources/components.hpp"
#include "components/webview/component.hpp"
#include "components/window/component.hpp"

namespace velum {

// The components are pushed in the order the header documents. The resources components are moved
// in last, one at a time, keeping their own order.
std::vector<std::unique_ptr<Component>> core_components() {
    std::vector<std::unique_ptr<Component>> components;
    components.push_back(path::component());
    components.push_back(event::component());
    components.push_back(window::component());
    components.push_back(webview::component());
    components.push_back(app::component());
    for (auto& component : resources::components()) {
        components.push_back(std::move(component));
    }
    return components;
}

std::unique_ptr<Component> channel_component() {
    return channel::component();
}

} // namespace velum

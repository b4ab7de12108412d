/*
 * Builds the fixed list of framework components in a set order. The shared window registry is
 * handed to each factory that is built around windows.
 */
#include "assembly/core_components.hpp"

#include "components/app/component.hpp"
#include "components/channel/component.hpp"
#include "components/event/component.hpp"
#include "components/path/component.hpp"
#include "components/resources/components.hpp"
#include "components/webview/component.hpp"
#include "components/window/component.hpp"

namespace velum {

std::vector<std::unique_ptr<Component>>
core_components(const std::shared_ptr<detail::WindowRegistry>& windows) {
    std::vector<std::unique_ptr<Component>> components;
    components.push_back(path::component());
    components.push_back(event::component());
    components.push_back(window::component(windows));
    components.push_back(webview::component(windows));
    components.push_back(app::component(windows));
    // The resources factory yields several components. They are moved in one at a time, so they
    // keep their own order and sit between the app and channel components.
    for (auto& component : resources::components(windows)) {
        components.push_back(std::move(component));
    }
    components.push_back(channel::component());
    return components;
}

} // namespace velum

/*
 * Makes one WebviewTables and gives the same shared pointer to the resources, image and menu
 * components. A rid made through image or menu can therefore be closed through resources. Only
 * menu also gets the window registry.
 */
#include "components/resources/components.hpp"

#include "components/image/component.hpp"
#include "components/menu/component.hpp"
#include "components/resources/component.hpp"
#include "components/resources/webview_tables.hpp"

namespace velum::resources {

std::vector<std::unique_ptr<Component>> components(std::weak_ptr<detail::WindowRegistry> windows) {
    const auto tables = std::make_shared<WebviewTables>(windows);
    std::vector<std::unique_ptr<Component>> made;
    made.push_back(component(tables));
    made.push_back(image::component(tables));
    made.push_back(menu::component(tables, std::move(windows)));
    return made;
}

} // namespace velum::resources

#pragma once
// The "resources" component: "close" {rid} releases an image, a menu or a menu item of the
// requesting web view.
#include "app/component.hpp"
#include "components/resources/webview_tables.hpp"

#include <memory>

namespace velum::resources {

std::unique_ptr<Component> component(std::shared_ptr<WebviewTables> tables);

} // namespace velum::resources

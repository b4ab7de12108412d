#pragma once
// The "image" component: images made from RGBA pixels, encoded bytes or a file, held in the
// requesting web view's resource table, and read back as RGBA and size.
#include "app/component.hpp"
#include "components/resources/webview_tables.hpp"

#include <memory>

namespace velum::image {

std::unique_ptr<Component> component(std::shared_ptr<resources::WebviewTables> tables);

} // namespace velum::image

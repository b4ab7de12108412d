#pragma once
// The resource table shared by the resources, image and menu components, with each web view's
// part dropped when that web view is destroyed.
#include "app/handle.hpp"
#include "components/resources/resource_table.hpp"

#include <memory>
#include <string>

namespace velum::resources {

class WebviewTables {
public:
    ResourceTable& table() noexcept { return *table_; }
    const ResourceTable& table() const noexcept { return *table_; }

    // Adds `resource` for the requesting web view, which is watched from now on.
    ResourceId add(const AppHandle& app, const std::string& webview,
                   std::shared_ptr<Resource> resource);
    ResourceId find_or_add(const AppHandle& app, const std::string& webview,
                           const std::shared_ptr<Resource>& resource);

private:
    void watch(const AppHandle& app, const std::string& webview);

    std::shared_ptr<ResourceTable> table_ = std::make_shared<ResourceTable>();
};

} // namespace velum::resources

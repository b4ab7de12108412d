#pragma once
// The resource table shared by the resources, image and menu components, with each web view's
// part dropped when that web view is destroyed.
#include "components/resources/resource_table.hpp"
#include "window/window_registry.hpp"

#include <memory>
#include <string>

namespace velum::resources {

class WebviewTables {
public:
    explicit WebviewTables(std::weak_ptr<detail::WindowRegistry> windows)
        : windows_(std::move(windows)) {}

    ResourceTable& table() noexcept { return *table_; }
    const ResourceTable& table() const noexcept { return *table_; }

    // Adds `resource` for the requesting web view, which is watched from now on.
    ResourceId add(const std::string& webview, std::shared_ptr<Resource> resource);
    ResourceId find_or_add(const std::string& webview, const std::shared_ptr<Resource>& resource);

private:
    void watch(const std::string& webview);

    std::weak_ptr<detail::WindowRegistry> windows_;

    std::shared_ptr<ResourceTable> table_ = std::make_shared<ResourceTable>();
};

} // namespace velum::resources

#pragma once
// The resource tables of the web views: what a page made through the image and menu components,
// held by a resource id (rid) until the page closes it or its web view goes away. Rids are unique
// for the whole run, so a rid of one web view never names a resource of another. Main thread
// only.
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace velum::resources {

using ResourceId = std::uint32_t;

class Resource {
public:
    virtual ~Resource() = default;
    // What the resource is, with its article, for failure texts: "an image", "a menu".
    virtual std::string_view what() const noexcept = 0;
};

class ResourceTable {
public:
    ResourceId add(const std::string& webview, std::shared_ptr<Resource> resource);
    // The rid under which the web view already holds `resource`, else a new one.
    ResourceId find_or_add(const std::string& webview, const std::shared_ptr<Resource>& resource);

    std::expected<std::shared_ptr<Resource>, std::string> get(std::string_view webview,
                                                              ResourceId rid) const;
    // The resource as T, or a text naming what it is instead of `wanted` ("a menu").
    template <class T>
    std::expected<std::shared_ptr<T>, std::string> get_as(std::string_view webview, ResourceId rid,
                                                          std::string_view wanted) const {
        auto found = get(webview, rid);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        if (auto typed = std::dynamic_pointer_cast<T>(*found)) {
            return typed;
        }
        return std::unexpected(other_kind_text(rid, **found, wanted));
    }

    std::expected<void, std::string> close(std::string_view webview, ResourceId rid);
    // Drops everything of a web view that has gone.
    void drop(std::string_view webview);
    std::size_t size(std::string_view webview) const;

    static std::string unknown_text(ResourceId rid);
    static std::string other_kind_text(ResourceId rid, const Resource& found,
                                       std::string_view wanted);

private:
    using Entries = std::map<ResourceId, std::shared_ptr<Resource>>;
    ResourceId next_ = 1;
    std::map<std::string, Entries, std::less<>> tables_;
};

} // namespace velum::resources

/*
 * Keeps one map of rids to resources per web view label, with one counter over all of them, so the
 * table never hands out a rid twice. Lookups, closes and drops go through the label first, and a
 * label never added to acts as an empty table.
 */
#include "components/resources/resource_table.hpp"

#include <algorithm>

namespace velum::resources {

ResourceId ResourceTable::add(const std::string& webview, std::shared_ptr<Resource> resource) {
    // A web view's map is made on its first add.
    const ResourceId rid = next_++;
    tables_[webview].emplace(rid, std::move(resource));
    return rid;
}

ResourceId ResourceTable::find_or_add(const std::string& webview,
                                      const std::shared_ptr<Resource>& resource) {
    // The linear search compares shared pointers. So the same object gets its old rid back, not an
    // equal one, and another web view gets a new rid even for the same object.
    if (const auto table = tables_.find(webview); table != tables_.end()) {
        const auto held = std::ranges::find_if(
            table->second, [&](const auto& entry) { return entry.second == resource; });
        if (held != table->second.end()) {
            return held->first;
        }
    }
    return add(webview, resource);
}

std::expected<std::shared_ptr<Resource>, std::string> ResourceTable::get(std::string_view webview,
                                                                         ResourceId rid) const {
    const auto table = tables_.find(webview);
    if (table == tables_.end()) {
        return std::unexpected(unknown_text(rid));
    }
    const auto entry = table->second.find(rid);
    if (entry == table->second.end()) {
        return std::unexpected(unknown_text(rid));
    }
    return entry->second;
}

std::expected<void, std::string> ResourceTable::close(std::string_view webview, ResourceId rid) {
    const auto table = tables_.find(webview);
    // erase returns how many entries it removed, so 0 means this web view did not hold the rid.
    if (table == tables_.end() || table->second.erase(rid) == 0) {
        return std::unexpected(unknown_text(rid));
    }
    return {};
}

// A label with no table is left alone.
void ResourceTable::drop(std::string_view webview) {
    if (const auto table = tables_.find(webview); table != tables_.end()) {
        tables_.erase(table);
    }
}

std::size_t ResourceTable::size(std::string_view webview) const {
    const auto table = tables_.find(webview);
    return table == tables_.end() ? 0 : table->second.size();
}

std::string ResourceTable::unknown_text(ResourceId rid) {
    return "resource id " + std::to_string(rid) + " not found";
}

// For example: "resource id 3 is a menu, not an image".
std::string ResourceTable::other_kind_text(ResourceId rid, const Resource& found,
                                           std::string_view wanted) {
    return "resource id " + std::to_string(rid) + " is " + std::string(found.what()) + ", not " +
           std::string(wanted);
}

} // namespace velum::resources

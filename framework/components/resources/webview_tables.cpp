/*
 * Wraps the shared ResourceTable so that adding for a web view watches it. The web view's GTK
 * "destroy" signal then drops its part of the table. The handler holds the table weakly and the
 * label by value in a Watch, which free_watch deletes when GLib releases the connection.
 */
#include "components/resources/webview_tables.hpp"

#include <gtk/gtk.h>

namespace velum::resources {
namespace {

constexpr const char* WATCHED_KEY = "velum-resource-table";

struct Watch {
    std::weak_ptr<ResourceTable> table;
    std::string webview;
};

void on_webview_destroy(GtkWidget*, gpointer data) noexcept {
    const auto& watch = *static_cast<const Watch*>(data);
    // The table may already be gone when the web view is destroyed; then there is nothing to drop.
    if (const auto table = watch.table.lock()) {
        table->drop(watch.webview);
    }
}

void free_watch(gpointer data, GClosure*) noexcept {
    delete static_cast<Watch*>(data);
}

} // namespace

ResourceId WebviewTables::add(const std::string& webview, std::shared_ptr<Resource> resource) {
    watch(webview);
    return table_->add(webview, std::move(resource));
}

ResourceId WebviewTables::find_or_add(const std::string& webview,
                                      const std::shared_ptr<Resource>& resource) {
    watch(webview);
    return table_->find_or_add(webview, resource);
}

// Every window holds one web view under its own label.
void WebviewTables::watch(const std::string& webview) {
    // With no registry or no window of that label, the resource is still added, but no destroy
    // handler will drop it.
    const auto windows = windows_.lock();
    auto* window = windows ? windows->find(webview) : nullptr;
    if (window == nullptr) {
        return;
    }
    GObject* view = G_OBJECT(window->web_view());
    // The object-data key marks a web view as watched, so it gets one destroy handler however many
    // resources it adds.
    if (g_object_get_data(view, WATCHED_KEY) != nullptr) {
        return;
    }
    g_object_set_data(view, WATCHED_KEY, table_.get());
    g_signal_connect_data(view, "destroy", G_CALLBACK(on_webview_destroy),
                          new Watch{table_, webview}, free_watch, GConnectFlags{});
}

} // namespace velum::resources

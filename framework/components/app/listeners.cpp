/*
 * Keeps a set of handler ids in nested ordered maps, keyed by web view label and then by event
 * name, and prunes levels left empty by a removal.
 */
#include "components/app/listeners.hpp"

namespace velum::app {

void Listeners::add(std::string_view webview, std::string_view event, CallbackId handler) {
    // try_emplace creates the missing levels and leaves the existing ones, with their handlers,
    // untouched.
    auto view = by_webview_.try_emplace(std::string(webview)).first;
    view->second.try_emplace(std::string(event)).first->second.insert(handler);
}

std::expected<void, std::string> Listeners::remove(std::string_view webview, std::string_view event,
                                                   CallbackId handler) {
    if (const auto view = by_webview_.find(webview); view != by_webview_.end()) {
        auto& events = view->second;
        const auto handlers = events.find(event);
        if (handlers != events.end() && handlers->second.erase(handler) != 0) {
            // Empty sets and maps are erased, so a view with no handlers left keeps no entry.
            if (handlers->second.empty()) {
                events.erase(handlers);
            }
            if (events.empty()) {
                by_webview_.erase(view);
            }
            return {};
        }
    }
    return std::unexpected("no listener " + std::to_string(handler) +
                           " is registered for the app event `" + std::string(event) + "`");
}

void Listeners::forget(std::string_view webview) {
    if (const auto view = by_webview_.find(webview); view != by_webview_.end()) {
        by_webview_.erase(view);
    }
}

} // namespace velum::app

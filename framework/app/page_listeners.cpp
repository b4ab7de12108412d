/*
 * Keeps page listeners in a mutex-guarded vector, in the order of listening, each with an id taken
 * from a counter of this registry. hears decides targeting. With no emitted_to, every listener
 * hears; otherwise a listener with a target matches on that target, else on its own web view
 * label.
 */
#include "app/page_listeners.hpp"

#include <algorithm>

namespace velum::detail {
namespace {

bool hears(const PageListener& listener, std::optional<std::string_view> emitted_to) {
    if (!emitted_to) {
        return true;
    }
    if (listener.target) {
        return *listener.target == *emitted_to;
    }
    // Example: a listener in "main" with target "panel" does not hear an emit to "main", but hears
    // one to "panel".
    return listener.webview_label == *emitted_to;
}

} // namespace

std::uint64_t PageListeners::listen(std::string webview_label, std::string event,
                                    std::optional<std::string> target, CallbackId handler) {
    const std::lock_guard lock(mutex_);
    // Incremented under the lock, so no two listeners of this registry share an id.
    const std::uint64_t id = next_id_++;
    listeners_.push_back(
        {std::move(webview_label), id, std::move(event), std::move(target), handler});
    return id;
}

void PageListeners::unlisten(std::string_view webview_label, std::string_view event,
                             std::uint64_t event_id) {
    const std::lock_guard lock(mutex_);
    // Removal needs the label, the event and the id to all match.
    std::erase_if(listeners_, [&](const PageListener& listener) {
        return listener.event_id == event_id && listener.event == event &&
               listener.webview_label == webview_label;
    });
}

void PageListeners::forget(std::string_view webview_label, std::uint64_t event_id) {
    const std::lock_guard lock(mutex_);
    // Unlike unlisten, this ignores the event name and matches only the label and the id.
    std::erase_if(listeners_, [&](const PageListener& listener) {
        return listener.event_id == event_id && listener.webview_label == webview_label;
    });
}

std::vector<PageListener> PageListeners::hearing(std::string_view event,
                                                 std::optional<std::string_view> emitted_to) const {
    const std::lock_guard lock(mutex_);
    std::vector<PageListener> found;
    // Copies the matches out under the lock, in the order of listening, so callers can use them
    // without the lock.
    std::ranges::copy_if(listeners_, std::back_inserter(found), [&](const PageListener& listener) {
        return listener.event == event && hears(listener, emitted_to);
    });
    return found;
}

} // namespace velum::detail

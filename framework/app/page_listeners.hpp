#pragma once
// The event listeners that pages hold, per web view. Any thread may add, remove and look up.
//
// A listener's target says whose events it hears: any (every emit, and every emit_to addressed
// to its own web view) or one label (every emit, and every emit_to addressed to that label).
#include "app/page_delivery.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::detail {

struct PageListener {
    std::string webview_label;
    std::uint64_t event_id;
    std::string event;
    // Nothing: any target.
    std::optional<std::string> target;
    CallbackId handler;
};

class PageListeners {
public:
    // The event id by which the page removes the listener.
    std::uint64_t listen(std::string webview_label, std::string event,
                         std::optional<std::string> target, CallbackId handler);
    // Only the web view that added a listener removes it.
    void unlisten(std::string_view webview_label, std::string_view event, std::uint64_t event_id);
    void forget(std::string_view webview_label, std::uint64_t event_id);

    // The listeners of `event` that hear an emit addressed to `emitted_to` (nothing: to all), in
    // the order of listening.
    std::vector<PageListener> hearing(std::string_view event,
                                      std::optional<std::string_view> emitted_to) const;

private:
    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::vector<PageListener> listeners_;
};

} // namespace velum::detail

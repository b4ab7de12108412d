#pragma once
// The page handlers registered for app-level events, by web view: each is the id of a page
// callback. A web view's registrations end with the page that made them.
#include <cstdint>
#include <expected>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace velum::app {

using CallbackId = std::uint32_t;

class Listeners {
public:
    // Registering the same handler twice for one event keeps one registration.
    void add(std::string_view webview, std::string_view event, CallbackId handler);
    // Fails when the web view has no such handler for that event.
    std::expected<void, std::string> remove(std::string_view webview, std::string_view event,
                                            CallbackId handler);
    void forget(std::string_view webview);

private:
    using ByEvent = std::map<std::string, std::set<CallbackId>, std::less<>>;
    std::map<std::string, ByEvent, std::less<>> by_webview_;
};

} // namespace velum::app

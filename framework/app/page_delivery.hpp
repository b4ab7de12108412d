#pragma once
// Native code talking to a page: running a callback that the page registered with
// `__VELUM__.core.transformCallback(fn, once)`, and sending messages to a page's
// `__VELUM__.core.Channel`. Both are callable from any thread; the work is posted to the main
// thread and runs in the main frame of the web view, in the order of calling.
//
// A page hands its callback or channel to a command as an integer in the arguments:
//
//     // page: invoke("plugin:menu|on_click", {handler: core.transformCallback(fn)})
//     const auto handler = velum::read_callback_id(args["handler"]);
//     if (!handler) { request.resolver.reject("..."); return true; }
//     velum::run_page_callback(app, request.webview_label, *handler, {{"id", 3}});
//
//     // page: invoke("plugin:app|watch", {channel: new core.Channel((m) => ...)})
//     const velum::PageChannel channel(app, request.webview_label, *velum::read_callback_id(
//         args["channel"]));
//     channel.send(message); // arrives at onmessage in the order sent; copies share the order
//
// A callback whose page has gone (closed, navigated away) is dropped without a word.
#include "app/handle.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velum {

enum class CallbackId : std::uint32_t {};

// A callback or channel id as the page API sends it: an integer from 1 to 2^32 - 1.
std::optional<CallbackId> read_callback_id(const nlohmann::json& value);

void run_page_callback(const AppHandle& app, std::string_view webview_label, CallbackId id,
                       const nlohmann::json& payload);

class PageChannel {
public:
    PageChannel(AppHandle app, std::string webview_label, CallbackId id);

    CallbackId id() const noexcept { return id_; }
    const std::string& webview_label() const noexcept { return webview_label_; }

    void send(const nlohmann::json& message) const;

private:
    AppHandle app_;
    std::string webview_label_;
    CallbackId id_;
    std::shared_ptr<std::atomic<std::uint64_t>> next_index_;
};

namespace detail {

// Whether the page knew the callback; false also when the web view or its page API is gone.
using Delivered = std::function<void(bool)>;

// Runs callback `id` of the page in web view `webview_label` with the JSON text `payload`, on
// the main thread after everything posted before; `delivered`, when given, learns the outcome
// there.
void deliver_to_page(const std::shared_ptr<Core>& core, std::string webview_label, CallbackId id,
                     std::string payload, Delivered delivered = {});

// Messages longer than this go to the channel queue and the page fetches them.
inline constexpr std::size_t CHANNEL_INLINE_LIMIT = std::size_t{16} * 1024;

} // namespace detail
} // namespace velum

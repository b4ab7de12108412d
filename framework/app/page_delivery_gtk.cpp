/*
 * Delivers JSON text to callbacks that a page registered, by evaluating script through WebKitGTK.
 * deliver_to_page posts the work to the main queue and keeps only a weak reference to Core.
 * evaluate_in then looks up the web view by label and runs a script that calls the page API's run
 * function. on_evaluated turns the script's result into the known flag for the optional Delivered
 * callback. PageChannel numbers each message with a counter that its copies share. Small messages
 * go inline; large ones are parked in Core's channel_messages, and the page is told which entry to
 * fetch.
 */
#include "app/core.hpp"
#include "app/glib_ptr.hpp"
#include "app/page_delivery.hpp"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

namespace velum {
namespace detail {
namespace {

// The page API's one entry for native code; it answers whether the callback was known.
std::string callback_script(CallbackId id, std::string_view payload) {
    // The payload travels as a JSON string that the page API parses, so that no text of it is
    // ever read as script; ensure_ascii keeps the script plain ASCII.
    const std::string literal = nlohmann::json(std::string(payload))
                                    .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    // When the page API object is missing, the script yields false. For example, id 7 with payload
    // [1] gives window.__VELUM_CALLBACKS__ ? window.__VELUM_CALLBACKS__.run(7, "[1]") : false.
    return "window.__VELUM_CALLBACKS__ ? window.__VELUM_CALLBACKS__.run(" +
           std::to_string(static_cast<std::uint32_t>(id)) + ", " + literal + ") : false";
}

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) noexcept {
    // Adopts the Delivered that evaluate_in allocated, so it is freed on every return path.
    const std::unique_ptr<Delivered> delivered(static_cast<Delivered*>(data));
    GError* raw_error = nullptr;
    JSCValue* raw_value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error);
    const GErrorPtr error(raw_error);
    const auto value = raw_value != nullptr ? take_ref(raw_value) : GObjectPtr<JSCValue>();
    // Only a boolean true counts as known; an error, a missing value or any other result means not
    // known.
    const bool known = value && jsc_value_is_boolean(value.get()) != FALSE &&
                       jsc_value_to_boolean(value.get()) != FALSE;
    if (*delivered) {
        // A std::exception from the callback is reported and dropped instead of leaving this GLib
        // callback.
        try {
            (*delivered)(known);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "velum: a page delivery failed: %s\n", failure.what());
        }
    }
}

void evaluate_in(Core& core, const std::string& webview_label, CallbackId id,
                 std::string_view payload, Delivered delivered) {
    WebKitWebView* web_view = core.windows.web_view(webview_label);
    // A web view that no longer exists is reported as not delivered at once, on the main thread.
    if (web_view == nullptr) {
        if (delivered) {
            delivered(false);
        }
        return;
    }
    const std::string script = callback_script(id, payload);
    // The heap-allocated Delivered passes through the user data to on_evaluated, which owns it
    // from then on.
    webkit_web_view_evaluate_javascript(web_view, script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, on_evaluated, new Delivered(std::move(delivered)));
}

} // namespace

void deliver_to_page(const std::shared_ptr<Core>& core, std::string webview_label, CallbackId id,
                     std::string payload, Delivered delivered) {
    core->queue.post([weak = std::weak_ptr(core), webview_label = std::move(webview_label), id,
                      payload = std::move(payload), delivered = std::move(delivered)]() mutable {
        // If Core is gone by the time the queue runs this, the delivery and its Delivered are
        // dropped without a call.
        if (const auto alive = weak.lock()) {
            evaluate_in(*alive, webview_label, id, payload, std::move(delivered));
        }
    });
}

} // namespace detail

std::optional<CallbackId> read_callback_id(const nlohmann::json& value) {
    // Floats, strings and other non-integers are rejected.
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Example: 0 and 4294967296 are rejected, while 4294967295 is accepted.
        if (number == 0 || number > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        return CallbackId{static_cast<std::uint32_t>(number)};
    }
    const auto number = value.get<std::int64_t>();
    // Negative integers are stored as signed numbers; -3 and 0 are rejected here.
    if (number <= 0 || number > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return CallbackId{static_cast<std::uint32_t>(number)};
}

void run_page_callback(const AppHandle& app, std::string_view webview_label, CallbackId id,
                       const nlohmann::json& payload) {
    detail::deliver_to_page(app.core(), std::string(webview_label), id, serialise_payload(payload));
}

PageChannel::PageChannel(AppHandle app, std::string webview_label, CallbackId id)
    : app_(std::move(app)), webview_label_(std::move(webview_label)), id_(id),
      next_index_(std::make_shared<std::atomic<std::uint64_t>>(0)) {}

void PageChannel::send(const nlohmann::json& message) const {
    // The index is taken from the counter shared by all copies, starting at 0, so indexes follow
    // the order of calls.
    const std::uint64_t index = next_index_->fetch_add(1);
    std::string text = serialise_payload(message);
    const auto& core = app_.core();
    // Example: a text of 16384 bytes goes inline, while one of 16385 bytes is queued for fetching.
    if (text.size() <= detail::CHANNEL_INLINE_LIMIT) {
        detail::deliver_to_page(core, webview_label_, id_,
                                "{\"index\":" + std::to_string(index) + ",\"message\":" + text +
                                    "}");
        return;
    }
    // The queued entry keeps the JSON value; the page fetches it by the returned number.
    const std::uint64_t queued = core->channel_messages.put(webview_label_, message);
    // A page that is gone never fetches it.
    auto forget = [weak = std::weak_ptr(core), label = webview_label_, queued](bool known) {
        // The entry is taken out only when the page did not know the callback.
        if (const auto alive = weak.lock(); alive && !known) {
            static_cast<void>(alive->channel_messages.take(label, queued));
        }
    };
    detail::deliver_to_page(core, webview_label_, id_,
                            "{\"index\":" + std::to_string(index) +
                                ",\"fetch\":" + std::to_string(queued) + "}",
                            std::move(forget));
}

} // namespace velum

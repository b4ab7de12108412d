/*
 * Fans an event out to the page listeners that hear it. Each hearing listener gets its own
 * envelope, built around the already serialised payload, which is delivered to that listener's
 * handler callback.
 */
#include "app/page_events.hpp"

#include <nlohmann/json.hpp>

namespace velum::detail {

void notify_page_listeners(const std::shared_ptr<Core>& core, std::string_view event,
                           std::string_view payload, std::optional<std::string_view> emitted_to) {
    // Dumped as a JSON string literal, so the name can be spliced into the envelope text as is.
    const std::string name = nlohmann::json(std::string(event)).dump();
    // hearing returns a copy, so deliveries are queued without the registry's lock held.
    for (const PageListener& listener : core->page_listeners.hearing(event, emitted_to)) {
        std::string envelope =
            "{\"event\":" + name + ",\"id\":" + std::to_string(listener.event_id) + ",\"payload\":";
        envelope.append(payload);
        envelope.push_back('}');
        deliver_to_page(core, listener.webview_label, listener.handler, std::move(envelope),
                        [weak = std::weak_ptr(core), label = listener.webview_label,
                         event_id = listener.event_id](bool known) {
                            // A handler that the page did not know makes this listener be
                            // forgotten by its label and id.
                            if (const auto alive = weak.lock(); alive && !known) {
                                alive->page_listeners.forget(label, event_id);
                            }
                        });
    }
}

} // namespace velum::detail

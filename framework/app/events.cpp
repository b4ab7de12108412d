/*
 * Checks event names, turns payloads into compact JSON text, and runs the event bus. The bus keeps
 * its subscriptions in a list behind a mutex, each holding an id, a name and a shared listener.
 * emit checks the name, serialises the payload and passes it to emit_serialised. That copies the
 * matching listeners under the lock, then calls them outside it with the name and text.
 */
#include "app/events.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velum {

std::string_view describe(EventError error) noexcept {
    switch (error) {
    case EventError::invalid_name:
        return "event names may hold only letters, digits, `-`, `/`, `:` and `_`";
    }
    return "invalid event";
}

std::string serialise_payload(const nlohmann::json& payload) {
    // Compact output, and invalid UTF-8 in strings is replaced rather than throwing.
    return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool is_valid_event_name(std::string_view name) noexcept {
    // Empty names fail; only ASCII letters, digits and the four symbols pass, so "a.b" or "é" are
    // rejected.
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

ListenerId EventBus::listen(std::string name, EventListener listener) {
    const std::lock_guard lock(mutex_);
    const ListenerId id{next_id_++};
    // The listener is shared so that a copy taken by emit_serialised stays alive even if it is
    // unlistened meanwhile.
    subscriptions_.push_back(
        {id, std::move(name), std::make_shared<const EventListener>(std::move(listener))});
    return id;
}

void EventBus::unlisten(ListenerId id) {
    const std::lock_guard lock(mutex_);
    // An id that is unknown or already removed changes nothing.
    std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

std::expected<void, EventError> EventBus::emit(std::string_view name,
                                               const nlohmann::json& payload) {
    if (!is_valid_event_name(name)) {
        return std::unexpected(EventError::invalid_name);
    }
    return emit_serialised(name, serialise_payload(payload));
}

std::expected<void, EventError> EventBus::emit_serialised(std::string_view name,
                                                          std::string_view text) {
    if (!is_valid_event_name(name)) {
        return std::unexpected(EventError::invalid_name);
    }
    // The listeners run without the lock, so that they may subscribe or emit themselves.
    std::vector<std::shared_ptr<const EventListener>> listeners;
    {
        const std::lock_guard lock(mutex_);
        for (const Subscription& s : subscriptions_) {
            if (s.name == name) {
                // Matching listeners are taken in subscription order, and a name subscribed twice
                // is called twice.
                listeners.push_back(s.listener);
            }
        }
    }
    const Event event{name, text};
    // A listener removed while this loop runs is still called this time, because it is already in
    // the copy.
    for (const auto& listener : listeners) {
        (*listener)(event);
    }
    return {};
}

} // namespace velum

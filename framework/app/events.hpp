#pragma once
// Application-level events: listeners subscribe by event name from any thread, and an emit runs
// every listener of that name synchronously on the emitting thread.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velum {

struct Event {
    std::string_view name;
    // The payload as JSON text.
    std::string_view payload;
};

using EventListener = std::function<void(const Event&)>;

enum class ListenerId : std::uint64_t {};

enum class EventError : std::uint8_t {
    invalid_name, // a character other than letters, digits, "-", "/", ":" and "_"
};

std::string_view describe(EventError error) noexcept;

// The JSON text of an event payload or page message; text that is not UTF-8 is replaced.
std::string serialise_payload(const nlohmann::json& payload);

// Whether `name` may name an event.
bool is_valid_event_name(std::string_view name) noexcept;

class EventBus {
public:
    ListenerId listen(std::string name, EventListener listener);
    // Removes a listener; an emit already under way may still call it once.
    void unlisten(ListenerId id);
    // Serialises the payload once and runs the listeners of `name` in the order of subscribing.
    std::expected<void, EventError> emit(std::string_view name, const nlohmann::json& payload);
    // The same with a payload already serialised.
    std::expected<void, EventError> emit_serialised(std::string_view name,
                                                    std::string_view payload);

private:
    struct Subscription {
        ListenerId id;
        std::string name;
        std::shared_ptr<const EventListener> listener;
    };

    std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    std::vector<Subscription> subscriptions_;
};

} // namespace velum

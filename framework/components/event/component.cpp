/*
 * Serves the page's "event" commands from a table over an Events state that holds a weak reference
 * to the application core and a worker thread. listen and unlisten lock the core, read their
 * arguments and hand them to the core's page listeners for the calling web view. emit first
 * notifies the page listeners on the calling thread. When the emit names no label, it then runs
 * the application listeners on the worker and posts the promise's settlement back through the
 * core's queue. Every command answers with the app-ended text when the core has already gone.
 */
#include "components/event/component.hpp"

#include "app/core.hpp"
#include "app/handle.hpp"
#include "app/invoke.hpp"
#include "app/page_events.hpp"
#include "app/window_error.hpp"
#include "components/command_table.hpp"
#include "components/event/event_arguments.hpp"
#include "components/event/worker.hpp"

#include <array>
#include <exception>
#include <optional>
#include <string>

namespace velum::event {
namespace {

constexpr std::string_view NAME = "event";

struct Events {
    // Weakly: the application state owns this component.
    std::weak_ptr<detail::Core> app;
    // Application listeners for every untargeted emit run here, one piece of work after another.
    Worker worker;
};

// The text every command answers with once the core has gone.
std::string app_ended() {
    return std::string(describe(WindowError::app_ended));
}

InvokeResponse listen(const Invoke& request, Events& events) {
    const auto state = events.app.lock();
    if (!state) {
        return std::unexpected(app_ended());
    }
    auto read = read_listen(request);
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    // The response is whatever page_listeners.listen returns for this web view and event.
    return state->page_listeners.listen(request.webview_label, std::move(read->event),
                                        std::move(read->target), read->handler);
}

InvokeResponse unlisten(const Invoke& request, Events& events) {
    const auto state = events.app.lock();
    if (!state) {
        return std::unexpected(app_ended());
    }
    auto read = read_unlisten(request);
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    // The result of unlisten is not looked at, so the page always gets null here.
    state->page_listeners.unlisten(request.webview_label, read->event, read->event_id);
    return nullptr;
}

// An emit to every listener settles once the application listeners have run on the worker.
template <Read<EmitArguments> (*ReadEmit)(const arguments::Source&)>
void emit(Invoke& request, Events& events) {
    const auto state = events.app.lock();
    if (!state) {
        request.resolver.reject(app_ended());
        return;
    }
    auto read = ReadEmit(request);
    if (!read) {
        request.resolver.reject(std::move(read.error()));
        return;
    }
    // Serialised once; the page listeners use it here, and the worker task later takes it by move.
    std::string payload = serialise_payload(read->payload);
    detail::notify_page_listeners(state, read->event, payload, read->target);
    // Only a label stops here. emit_to with {kind: "Any"} reads as no target, so it also goes on
    // to the application listeners.
    if (read->target) {
        request.resolver.resolve(nullptr);
        return;
    }
    // The task captures the weak reference rather than the core, and it takes the resolver by
    // move. After this, request.resolver must not be used.
    events.worker.run([weak = events.app, event = std::move(read->event),
                       payload = std::move(payload),
                       resolver = std::move(request.resolver)]() mutable {
        // If the core has gone when the task runs, the task returns without settling the promise.
        const auto alive = weak.lock();
        if (!alive) {
            return;
        }
        // A listener that throws still leaves the page with an answer.
        std::optional<std::string> failure;
        try {
            if (auto emitted = alive->events.emit_serialised(event, payload); !emitted) {
                failure = std::string(describe(emitted.error()));
            }
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // The answer is posted through the core's queue, so the resolver is used there and not on
        // the worker thread.
        alive->queue.post([resolver = std::move(resolver), failure]() mutable {
            if (failure) {
                resolver.reject(*failure);
            } else {
                resolver.resolve(nullptr);
            }
        });
    });
}

constexpr std::array<CommandEntry<Events>, 4> COMMANDS{{
    {"listen", listen},
    {"unlisten", unlisten},
    {"emit", emit<read_emit>},
    {"emit_to", emit<read_emit_to>},
}};

// Each state gets its own default-constructed Worker; the config is not read.
Events events_of(AppHandle& app, const Config&) {
    return Events{app.core(), {}};
}

} // namespace

std::unique_ptr<Component> component() {
    return table_component<Events>(NAME, COMMANDS, events_of);
}

} // namespace velum::event

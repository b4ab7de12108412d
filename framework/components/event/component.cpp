#include "components/event/component.hpp"

#include "app/handle.hpp"
#include "app/invoke.hpp"
#include "app/page_events.hpp"
#include "app/state.hpp"
#include "components/event/arguments.hpp"
#include "components/event/worker.hpp"

#include <exception>
#include <optional>
#include <string>

namespace velum::event {
namespace {

class EventComponent final : public Component {
public:
    std::string_view name() const noexcept override { return "event"; }

    std::expected<void, std::string> initialize(AppHandle& app, const Config&) override {
        // Weakly: the application state owns this component.
        state_ = app.state();
        return {};
    }

    bool handle_command(Invoke& request) override {
        const auto state = state_.lock();
        if (!state) {
            return false;
        }
        if (request.command == "listen") {
            listen(*state, request);
        } else if (request.command == "unlisten") {
            unlisten(*state, request);
        } else if (request.command == "emit") {
            emit(state, request, read_emit(request));
        } else if (request.command == "emit_to") {
            emit(state, request, read_emit_to(request));
        } else {
            return false;
        }
        return true;
    }

private:
    static void listen(detail::AppState& state, Invoke& request) {
        auto read = read_listen(request);
        if (!read) {
            request.resolver.reject(std::move(read.error()));
            return;
        }
        request.resolver.resolve(state.page_listeners.listen(
            request.webview_label, std::move(read->event), std::move(read->target), read->handler));
    }

    static void unlisten(detail::AppState& state, Invoke& request) {
        auto read = read_unlisten(request);
        if (!read) {
            request.resolver.reject(std::move(read.error()));
            return;
        }
        state.page_listeners.unlisten(request.webview_label, read->event, read->event_id);
        request.resolver.resolve(nullptr);
    }

    void emit(const std::shared_ptr<detail::AppState>& state, Invoke& request,
              Read<EmitArguments> read) {
        if (!read) {
            request.resolver.reject(std::move(read.error()));
            return;
        }
        std::string payload = serialise_payload(read->payload);
        detail::notify_page_listeners(state, read->event, payload, read->target);
        if (read->target) {
            request.resolver.resolve(nullptr);
            return;
        }
        worker_.run([weak = state_, event = std::move(read->event), payload = std::move(payload),
                     resolver = std::move(request.resolver)]() mutable {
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
            alive->queue.post([resolver = std::move(resolver), failure]() mutable {
                if (failure) {
                    resolver.reject(*failure);
                } else {
                    resolver.resolve(nullptr);
                }
            });
        });
    }

    std::weak_ptr<detail::AppState> state_;
    Worker worker_;
};

} // namespace

std::unique_ptr<Component> component() {
    return std::make_unique<EventComponent>();
}

} // namespace velum::event

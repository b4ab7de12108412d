/*
 * Implements AppHandle over the shared Core, with each member forwarding to one Core field: the
 * context, the main-thread id, the MainQueue, the EventBus or the window host. Core records the id
 * of the thread that constructs it as the main thread, and it binds both the queue and the loop to
 * the default GLib main context.
 */
#include "app/core.hpp"
#include "app/handle.hpp"
#include "app/page_events.hpp"

namespace velum {

namespace detail {

Core::Core(Context app_context, WindowHost& window_host)
    : context(std::move(app_context)), main_thread(std::this_thread::get_id()),
      queue(g_main_context_default()), loop(g_main_loop_new(nullptr, FALSE)), windows(window_host) {
}

} // namespace detail

AppHandle::AppHandle(std::shared_ptr<detail::Core> core) noexcept : core_(std::move(core)) {}

const Context& AppHandle::context() const noexcept {
    return core_->context;
}

const Config& AppHandle::config() const noexcept {
    return core_->context.config;
}

bool AppHandle::on_main_thread() const noexcept {
    return std::this_thread::get_id() == core_->main_thread;
}

void AppHandle::post(std::function<void()> work) const {
    core_->queue.post(std::move(work));
}

ListenerId AppHandle::listen(std::string event, EventListener listener) const {
    return core_->events.listen(std::move(event), std::move(listener));
}

void AppHandle::unlisten(ListenerId id) const {
    core_->events.unlisten(id);
}

std::expected<void, EventError> AppHandle::emit(std::string_view event,
                                                const nlohmann::json& payload) const {
    // The name is checked before anything is queued, so an invalid name reaches neither pages nor
    // listeners.
    if (!is_valid_event_name(event)) {
        return std::unexpected(EventError::invalid_name);
    }
    // The payload is serialised once, and the same text goes to the pages and to the application
    // listeners.
    const std::string text = serialise_payload(payload);
    // nullopt as the target means every page listener of this event hears it.
    detail::notify_page_listeners(core_, event, text, std::nullopt);
    return core_->events.emit_serialised(event, text);
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
    // Existence is checked only now; the Window holds just the core and the label, so the window
    // may close later.
    if (!core_->windows.has_window(label)) {
        return std::nullopt;
    }
    return Window(core_, std::string(label));
}

} // namespace velum

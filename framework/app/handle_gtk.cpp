#include "app/handle.hpp"
#include "app/page_events.hpp"
#include "app/state.hpp"
#include "ipc/invoke_key.hpp"

namespace velum {

namespace detail {

AppState::AppState(Context app_context, InvokeHandler handler)
    : context(std::move(app_context)), invoke_handler(std::move(handler)),
      main_thread(std::this_thread::get_id()), invoke_key(make_invoke_key()),
      queue(g_main_context_default()), loop(g_main_loop_new(nullptr, FALSE)) {}

} // namespace detail

AppHandle::AppHandle(std::shared_ptr<detail::AppState> state) noexcept : state_(std::move(state)) {}

const Context& AppHandle::context() const noexcept {
    return state_->context;
}

const Config& AppHandle::config() const noexcept {
    return state_->context.config;
}

bool AppHandle::on_main_thread() const noexcept {
    return std::this_thread::get_id() == state_->main_thread;
}

void AppHandle::post(std::function<void()> work) const {
    state_->queue.post(std::move(work));
}

ListenerId AppHandle::listen(std::string event, EventListener listener) const {
    return state_->events.listen(std::move(event), std::move(listener));
}

void AppHandle::unlisten(ListenerId id) const {
    state_->events.unlisten(id);
}

std::expected<void, EventError> AppHandle::emit(std::string_view event,
                                                const nlohmann::json& payload) const {
    if (!is_valid_event_name(event)) {
        return std::unexpected(EventError::invalid_name);
    }
    const std::string text = serialise_payload(payload);
    detail::notify_page_listeners(state_, event, text, std::nullopt);
    return state_->events.emit_serialised(event, text);
}

std::optional<Window> AppHandle::get_window(std::string_view label) const {
    if (!state_->windows.contains(label)) {
        return std::nullopt;
    }
    return Window(state_, std::string(label));
}

} // namespace velum

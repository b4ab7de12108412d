/*
 * Carries out the operations of a Window handle, which names its window only by label and reaches
 * it through the shared application state. On the main thread, navigate looks the window up and
 * acts at once, reporting a missing label. From any other thread, and for show and focus on every
 * thread, the operation is posted to the main loop's queue and runs later against whatever window
 * then has the label.
 */
#include "window/window.hpp"

#include "app/state.hpp"

#include <thread>

namespace velum {
namespace {

using Operation = void (*)(detail::WebviewWindow&, const std::string&);

bool on_main_thread(const detail::AppState& state) noexcept {
    return std::this_thread::get_id() == state.main_thread;
}

// Queues the operation on the main loop; the label is looked up again when it runs, and a
// window that is gone by then is passed over, as the caller could not be told any more.
std::expected<void, WindowError> post_operation(const std::shared_ptr<detail::AppState>& state,
                                                const std::string& label, Operation operation,
                                                std::string argument = {}) {
    // A handle with no state can reach no application, so nothing is queued.
    if (!state) {
        return std::unexpected(WindowError::app_ended);
    }
    // The task holds only a weak reference, so a pending task does not keep the application state
    // alive; if the state is gone when it runs, it does nothing.
    std::weak_ptr<detail::AppState> weak = state;
    state->queue.post([weak, label, operation, argument = std::move(argument)] {
        if (const auto alive = weak.lock()) {
            if (auto* window = alive->windows.find(label)) {
                operation(*window, argument);
            }
        }
    });
    return {};
}

} // namespace

std::string_view describe(WindowError error) noexcept {
    switch (error) {
    case WindowError::not_found:
        return "no window has this label";
    case WindowError::duplicate_label:
        return "a window with this label already exists";
    case WindowError::not_main_thread:
        return "windows can be created on the main thread only";
    case WindowError::app_ended:
        return "the application has ended";
    }
    // Reached only for a value that is none of the enumerators, such as one made by a cast.
    return "window error";
}

Window::Window(std::shared_ptr<detail::AppState> state, std::string label)
    : state_(std::move(state)), label_(std::move(label)) {}

std::expected<void, WindowError> Window::navigate(const url::Url& url) const {
    // A null state falls through to post_operation, which returns app_ended.
    if (state_ && on_main_thread(*state_)) {
        auto* window = state_->windows.find(label_);
        if (window == nullptr) {
            return std::unexpected(WindowError::not_found);
        }
        window->navigate(std::string(url.href()));
        return {};
    }
    return post_operation(
        state_, label_,
        [](detail::WebviewWindow& window, const std::string& href) { window.navigate(href); },
        std::string(url.href()));
}

std::expected<void, WindowError> Window::show() const {
    return post_operation(state_, label_,
                          [](detail::WebviewWindow& window, const std::string&) { window.show(); });
}

std::expected<void, WindowError> Window::focus() const {
    return post_operation(
        state_, label_, [](detail::WebviewWindow& window, const std::string&) { window.focus(); });
}

} // namespace velum

/*
 * Carries out a Window's operations on the window host that its Core holds. navigate acts at once
 * on the main thread and reports a missing label there. show, focus, and navigate called from
 * other threads go through post_operation, which queues a Step on the Core's main queue and
 * reports success as soon as it is queued. The three step functions give the host's methods one
 * signature, so a plain function pointer can be queued.
 */
#include "app/window.hpp"

#include "app/core.hpp"

#include <thread>

namespace velum {
namespace {

bool on_main_thread(const detail::Core& core) noexcept {
    return std::this_thread::get_id() == core.main_thread;
}

// The text argument is unused here; only navigate_step needs it.
bool show_step(detail::WindowHost& windows, std::string_view label, const std::string&) {
    return windows.show(label);
}

bool focus_step(detail::WindowHost& windows, std::string_view label, const std::string&) {
    return windows.focus(label);
}

bool navigate_step(detail::WindowHost& windows, std::string_view label, const std::string& href) {
    return windows.navigate(label, href);
}

using Step = bool (*)(detail::WindowHost&, std::string_view, const std::string&);

// Queues the operation on the main loop; the label is looked up again when it runs, and a
// window that is gone by then is passed over, as the caller could not be told any more.
std::expected<void, WindowError> post_operation(const std::shared_ptr<detail::Core>& core,
                                                const std::string& label, Step step,
                                                std::string argument = {}) {
    if (!core) {
        return std::unexpected(WindowError::app_ended);
    }
    // The task holds the Core weakly, so a queued operation neither keeps the application alive
    // nor runs after it is gone. The label and argument are copied because the Window may be
    // destroyed before the task runs.
    core->queue.post([weak = std::weak_ptr(core), label, step, argument = std::move(argument)] {
        if (const auto alive = weak.lock()) {
            // The host's false for a missing window is dropped here, because the caller was
            // already told the operation succeeded.
            static_cast<void>(step(alive->windows, label, argument));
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
    return "window error";
}

Window::Window(std::shared_ptr<detail::Core> core, std::string label)
    : core_(std::move(core)), label_(std::move(label)) {}

std::expected<void, WindowError> Window::navigate(const url::Url& url) const {
    // A null core falls through to post_operation, which answers app_ended.
    if (core_ && on_main_thread(*core_)) {
        if (!core_->windows.navigate(label_, std::string(url.href()))) {
            return std::unexpected(WindowError::not_found);
        }
        return {};
    }
    // From another thread not_found never comes back; a window missing by the time the task runs
    // is passed over.
    return post_operation(core_, label_, navigate_step, std::string(url.href()));
}

std::expected<void, WindowError> Window::show() const {
    return post_operation(core_, label_, show_step);
}

std::expected<void, WindowError> Window::focus() const {
    return post_operation(core_, label_, focus_step);
}

} // namespace velum

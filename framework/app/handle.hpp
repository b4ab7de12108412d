#pragma once
// The application handle: a reference-counted handle to the running application. Copying it
// makes a clone; clones may be kept and used on any thread.
#include "app/context.hpp"
#include "app/events.hpp"
#include "app/window.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velum {
namespace detail {
struct Core;
}

class AppHandle {
public:
    explicit AppHandle(std::shared_ptr<detail::Core> core) noexcept;

    const Context& context() const noexcept;
    const Config& config() const noexcept;
    bool on_main_thread() const noexcept;

    // Runs `work` on the main thread, after everything posted before it from any thread.
    void post(std::function<void()> work) const;

    // Application-level listeners, not bound to any window.
    ListenerId listen(std::string event, EventListener listener) const;
    void unlisten(ListenerId id) const;
    // Hands the event to the page listeners of every web view (carried out on the main thread),
    // then runs the application listeners of `event` synchronously on the calling thread.
    std::expected<void, EventError> emit(std::string_view event,
                                         const nlohmann::json& payload) const;

    // The window with that label, if it exists now.
    std::optional<Window> get_window(std::string_view label) const;

    // For the framework's own rooms.
    const std::shared_ptr<detail::Core>& core() const noexcept { return core_; }

private:
    std::shared_ptr<detail::Core> core_;
};

} // namespace velum

#pragma once
// The application: built once from a builder and a context on the main thread, then run. Its
// event loop calls the setup hook once, before any other event, and ends when the last window
// closes; the process then exits with status 0.
#include "app/build_error.hpp"
#include "app/context.hpp"
#include "app/handle.hpp"
#include "assembly/app_state.hpp"
#include "assembly/builder.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <string>

namespace velum {

enum class RunEvent : std::uint8_t {
    ready, // the setup hook has returned
    exit,  // the event loop has ended; the process exits next
};

using RunEventHandler = std::function<void(AppHandle&, RunEvent)>;

class Application {
public:
    // Starts GTK, then adds and initialises, each when added, the core components, the channel
    // component and the builder's components in their order.
    static std::expected<Application, BuildError> build(Builder builder, Context context);

    AppHandle& handle() noexcept { return handle_; }
    // For the framework's own rooms and their tests.
    detail::AppState& state() noexcept { return *state_; }

    // Runs the event loop on the main thread. A setup hook that fails is a fatal error.
    [[noreturn]] void run(RunEventHandler on_event) &&;

private:
    Application(std::shared_ptr<detail::AppState> state, SetupHook setup);

    std::shared_ptr<detail::AppState> state_;
    AppHandle handle_;
    SetupHook setup_;
};

} // namespace velum

#pragma once
// Ending the process: the one place of the clean-up that ends a run, also for an end from outside
// the event loop.
#include "app/handle.hpp"

namespace velum {

// Drops the components added so far in reverse order of adding, flushes the standard streams and
// ends the process with `status`. Main thread only; a component may call it from its own
// initialisation, as long as it touches none of its members afterwards.
[[noreturn]] void exit_process(AppHandle& app, int status);

} // namespace velum

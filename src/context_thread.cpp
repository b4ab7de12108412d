/*
 * Runs the context build on a thread of its own and turns each way that build can end into either
 * the built context or the end of the process.
 */
#include "src/context_thread.hpp"

#include "app/fatal.hpp"
#include "app/thread.hpp"
#include "src/allocation_failure.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace mirvex {

velum::Context generate_context(std::function<velum::Context()> build) {
    std::optional<velum::Context> context;
    const auto end =
        velum::run_on_own_thread({CONTEXT_THREAD_NAME, CONTEXT_THREAD_STACK_SIZE}, [&] {
            // Made on the context thread itself, because the flag it sets is per thread.
            const AbortOnAllocationFailure no_unwinding;
            context.emplace(build());
        });
    if (!end) {
        velum::fatal(std::string(THREAD_NOT_CREATED) + ": " + velum::describe(end.error()));
    }
    // _Exit runs no exit handler and no static destructor.
    if (*end == velum::ThreadEnd::fatal || !context) {
        static_cast<void>(
            ::write(STDERR_FILENO, CONTEXT_FAILED_LINE.data(), CONTEXT_FAILED_LINE.size()));
        std::_Exit(velum::FATAL_EXIT_STATUS);
    }
    return std::move(*context);
}

} // namespace mirvex

#pragma once
// A thread of its own for one piece of work, with a chosen name and stack size, that the caller
// waits for.
#include "app/os_error.hpp"

#include <cstddef>
#include <expected>
#include <functional>
#include <string_view>

namespace velum {

struct ThreadSpec {
    std::string_view name;
    std::size_t stack_size = 0;
};

enum class ThreadEnd {
    returned, // the work ran to its end
    fatal,    // a fatal error ended it; its report is already on standard error
};

// Runs `work` on a new thread and waits until the thread has ended. Fails only when the system
// refuses the stack size or the thread.
std::expected<ThreadEnd, OsError> run_on_own_thread(ThreadSpec spec, std::function<void()> work);

} // namespace velum

#pragma once
// The context thread: the application context is built on a thread of its own with an 8 MiB
// stack, while the main thread waits for it.
#include "app/context.hpp"

#include <cstddef>
#include <functional>
#include <string_view>

namespace mirvex {

// 32 characters; the system keeps the first 15 of them.
inline constexpr std::string_view CONTEXT_THREAD_NAME = "velum-generated-context-creation";
inline constexpr std::size_t CONTEXT_THREAD_STACK_SIZE = 8 * 1024 * 1024;
inline constexpr std::string_view THREAD_NOT_CREATED = "unable to create thread with 8MiB stack";
// Written after the context thread's own fatal-error report.
inline constexpr std::string_view CONTEXT_FAILED_LINE =
    "the velum generated context failed during its creation\n";

// Runs `build` on the context thread and returns what it built. A thread that cannot be created
// is a fatal error; a fatal error inside `build` ends the process with status 101 after
// CONTEXT_FAILED_LINE; an allocation that fails inside `build` aborts the process at once
// (AbortOnAllocationFailure).
velum::Context generate_context(std::function<velum::Context()> build);

} // namespace mirvex

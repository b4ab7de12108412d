#pragma once
// How a fatal error ends a thread that run_on_own_thread started: fatal() throws FatalUnwind,
// which only that thread's entry catches, so every object the thread built is released in
// reverse order on the way out.
#include <source_location>
#include <string_view>

namespace velum::detail {

struct FatalUnwind {};

// While an instance lives, a fatal error on this thread unwinds it instead of ending the process.
class UnwindOnFatal {
public:
    UnwindOnFatal() noexcept;
    ~UnwindOnFatal();
    UnwindOnFatal(const UnwindOnFatal&) = delete;
    UnwindOnFatal& operator=(const UnwindOnFatal&) = delete;
};

// Writes the fatal-error report for a message, and nothing else.
void report_fatal(std::string_view message, std::source_location where) noexcept;

} // namespace velum::detail

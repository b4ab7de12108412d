#pragma once
// Fatal errors: an unrecoverable error on a thread. The report, naming the thread and the source
// position, goes to standard error. On a thread started by run_on_own_thread the thread then
// unwinds and its starter learns of the failure; anywhere else the process ends with status 101.
#include <expected>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace velum {

inline constexpr int FATAL_EXIT_STATUS = 101;

// The fixed text of a fatal error raised for a conversion result that holds an error.
inline constexpr std::string_view UNWRAP_FAILED = "called unwrap on a result that holds an error";

[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());

// Names the calling thread. Reports use the whole name; the system keeps at most 15 bytes of a
// thread name, so it gets the name cut to that length.
void name_this_thread(std::string_view name);

// The name under which reports refer to the calling thread: the name given to name_this_thread,
// else "main" for the process's first thread, else the system's name for it.
std::string this_thread_name();

// The value of a conversion result, or a fatal error with UNWRAP_FAILED, ": " and the
// converter's error in its diagnostic form. The report names the caller's source position.
template <class T, class E>
T unwrap(std::expected<T, E> result, std::source_location where = std::source_location::current()) {
    if (!result) {
        fatal(std::string(UNWRAP_FAILED) + ": " + std::string(describe(result.error())), where);
    }
    return std::move(*result);
}

} // namespace velum

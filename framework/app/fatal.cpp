/*
 * Reports fatal errors on standard error, then either unwinds the calling thread or ends the
 * process. name_this_thread keeps the whole name in a thread-local and gives the system a copy cut
 * to 15 bytes; this_thread_name reads that name back for the report. UnwindOnFatal sets a
 * thread-local flag that fatal() checks after reporting. When the flag is set, fatal() throws
 * FatalUnwind; otherwise it flushes stdio and calls _Exit with status 101.
 */
#include "app/fatal.hpp"

#include "app/fatal_unwind.hpp"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace velum {
namespace {

// The system refuses thread names longer than this many bytes.
constexpr std::size_t SYSTEM_NAME_LIMIT = 15;

thread_local std::string full_thread_name;
// Set only while an UnwindOnFatal lives on this thread; fatal() reads it to choose between
// throwing and ending the process.
thread_local bool unwind_on_fatal = false;

void write_all(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        // On an error, or when nothing is written, the rest is given up rather than looping
        // without progress.
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void name_this_thread(std::string_view name) {
    full_thread_name = name;
    const std::string system_name(name.substr(0, SYSTEM_NAME_LIMIT));
    pthread_setname_np(pthread_self(), system_name.c_str());
}

std::string this_thread_name() {
    if (!full_thread_name.empty()) {
        return full_thread_name;
    }
    if (::gettid() == ::getpid()) {
        return "main";
    }
    // One byte more than the system limit leaves room for the terminating zero.
    char buffer[SYSTEM_NAME_LIMIT + 1] = {};
    if (pthread_getname_np(pthread_self(), buffer, sizeof buffer) == 0 && buffer[0] != '\0') {
        return buffer;
    }
    return "<unnamed>";
}

namespace detail {

UnwindOnFatal::UnwindOnFatal() noexcept {
    unwind_on_fatal = true;
}

UnwindOnFatal::~UnwindOnFatal() {
    unwind_on_fatal = false;
}

void report_fatal(std::string_view message, std::source_location where) noexcept {
    try {
        std::string report = "thread '" + this_thread_name() + "' failed at " + where.file_name() +
                             ":" + std::to_string(where.line()) + ":" +
                             std::to_string(where.column()) + ":\n";
        report += message;
        report += '\n';
        // One write, so that reports from two threads never interleave.
        write_all(report);
    } catch (...) {
        // If building the report throws, the bare message is still written.
        write_all(message);
        write_all("\n");
    }
}

} // namespace detail

void fatal(std::string_view message, std::source_location where) {
    detail::report_fatal(message, where);
    if (unwind_on_fatal) {
        throw detail::FatalUnwind{};
    }
    // _Exit runs no atexit handlers and no static destructors, so buffered stdio output is flushed
    // here first.
    std::fflush(nullptr);
    std::_Exit(FATAL_EXIT_STATUS);
}

} // namespace velum

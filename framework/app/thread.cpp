/*
 * Runs one piece of work on a new POSIX thread with a chosen name and stack size, and blocks until
 * that thread ends. run_on_own_thread keeps the ThreadRun in its own frame and hands its address
 * to thread_entry, which runs the work and records in it how the work ended. pthread_join both
 * waits for the thread and makes that record visible to the caller.
 */
#include "app/thread.hpp"

#include "app/fatal.hpp"
#include "app/fatal_unwind.hpp"

#include <exception>
#include <pthread.h>
#include <string>

namespace velum {
namespace {

struct ThreadRun {
    std::string name;
    std::function<void()> work;
    ThreadEnd end = ThreadEnd::returned;
};

// noexcept and catching everything, so no exception leaves the thread. Only the other exception
// kinds are reported here, because a FatalUnwind's report has already been written.
void* thread_entry(void* data) noexcept {
    auto& run = *static_cast<ThreadRun*>(data);
    name_this_thread(run.name);
    const detail::UnwindOnFatal unwind;
    try {
        run.work();
    } catch (const detail::FatalUnwind&) {
        run.end = ThreadEnd::fatal;
    } catch (const std::exception& error) {
        detail::report_fatal(error.what(), std::source_location::current());
        run.end = ThreadEnd::fatal;
    } catch (...) {
        detail::report_fatal("unknown exception", std::source_location::current());
        run.end = ThreadEnd::fatal;
    }
    return nullptr;
}

class ThreadAttributes {
public:
    ThreadAttributes() noexcept { pthread_attr_init(&attributes_); }
    ~ThreadAttributes() { pthread_attr_destroy(&attributes_); }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    pthread_attr_t* get() noexcept { return &attributes_; }

private:
    pthread_attr_t attributes_;
};

} // namespace

std::expected<ThreadEnd, OsError> run_on_own_thread(ThreadSpec spec, std::function<void()> work) {
    ThreadRun run{std::string(spec.name), std::move(work)};
    ThreadAttributes attributes;
    // A size below the system's minimum stack makes this fail, and the returned code comes back as
    // the OsError.
    if (const int code = pthread_attr_setstacksize(attributes.get(), spec.stack_size); code != 0) {
        return std::unexpected(OsError{code});
    }
    pthread_t thread;
    if (const int code = pthread_create(&thread, attributes.get(), thread_entry, &run); code != 0) {
        return std::unexpected(OsError{code});
    }
    // The join must come before returning: `run` lives in this frame and the thread writes to it.
    pthread_join(thread, nullptr);
    return run.end;
}

} // namespace velum

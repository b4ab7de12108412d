#include "components/event/worker.hpp"

#include <cstdio>
#include <exception>

namespace velum::event {
namespace {

void run_one(gpointer data, gpointer) noexcept {
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
    try {
        (*work)();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velum: work off the main thread failed: %s\n", error.what());
    }
}

} // namespace

Worker::Worker() : pool_(g_thread_pool_new(run_one, nullptr, 1, FALSE, nullptr)) {}

void Worker::run(std::function<void()> work) {
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    // The pool owns the work from here; on a refusal it comes back to us.
    std::function<void()>* handed = owned.release();
    if (g_thread_pool_push(pool_.get(), handed, nullptr) == FALSE) {
        owned.reset(handed);
    }
}

} // namespace velum::event

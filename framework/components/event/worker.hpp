#pragma once
// One worker thread of GLib's pool that runs work off the main thread, one piece at a time, in
// the order of handing it over.
#include <functional>
#include <glib.h>
#include <memory>

namespace velum::event {

class Worker {
public:
    Worker();

    // Callable from any thread.
    void run(std::function<void()> work);

private:
    struct PoolFree {
        // Work already handed over still runs; nobody waits for it, so that the last owner may
        // be the worker itself.
        void operator()(GThreadPool* pool) const noexcept {
            g_thread_pool_free(pool, FALSE, FALSE);
        }
    };
    std::unique_ptr<GThreadPool, PoolFree> pool_;
};

} // namespace velum::event

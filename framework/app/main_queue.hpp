#pragma once
// The one way work reaches the main thread from anywhere: a FIFO queue drained by the main
// loop. Work runs in the order of posting, also across threads, and never inside post().
#include <functional>
#include <glib.h>
#include <memory>

namespace velum {

class MainQueue {
public:
    // The queue is drained by the loop that runs `context`.
    explicit MainQueue(GMainContext* context);

    // Callable from any thread, the main thread included.
    void post(std::function<void()> work);

    // The queue itself, shared with the drain source that is attached while work waits.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace velum

#include "app/main_queue.hpp"

#include "app/fatal.hpp"
#include "app/glib_ptr.hpp"

#include <deque>
#include <exception>
#include <mutex>
#include <string>

namespace velum {

struct MainQueue::Shared {
    GMainContext* context;
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // Whether a drain source is attached; at most one is, which keeps the order.
    bool draining = false;
    // Keeps the queue alive while a drain source is attached, however long the queue's owner
    // lives. Only the pointer to the queue itself travels through GLib.
    std::shared_ptr<Shared> keep_alive;
};

namespace {

struct Next {
    std::function<void()> work;
    // Set when the queue ran dry; released only after the lock.
    std::shared_ptr<MainQueue::Shared> finished;
};

Next next_work(MainQueue::Shared& shared) {
    const std::lock_guard lock(shared.mutex);
    if (shared.work.empty()) {
        shared.draining = false;
        return {nullptr, std::move(shared.keep_alive)};
    }
    Next next{std::move(shared.work.front()), nullptr};
    shared.work.pop_front();
    return next;
}

gboolean drain(gpointer data) noexcept {
    auto& shared = *static_cast<MainQueue::Shared*>(data);
    // Work posted while this runs joins the same drain, after what is already queued.
    while (true) {
        Next next = next_work(shared);
        if (!next.work) {
            // `shared` may be gone once `next` is.
            return G_SOURCE_REMOVE;
        }
        try {
            next.work();
        } catch (const std::exception& error) {
            fatal(std::string("posted work failed: ") + error.what());
        } catch (...) {
            fatal("posted work failed");
        }
    }
}

} // namespace

MainQueue::MainQueue(GMainContext* context) : shared_(std::make_shared<Shared>()) {
    shared_->context = context;
}

void MainQueue::post(std::function<void()> work) {
    bool attach = false;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->work.push_back(std::move(work));
        attach = !std::exchange(shared_->draining, true);
        if (attach) {
            shared_->keep_alive = shared_;
        }
    }
    if (attach) {
        const GSourcePtr source(g_idle_source_new());
        g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
        g_source_set_callback(source.get(), drain, shared_.get(), nullptr);
        g_source_attach(source.get(), shared_->context);
    }
}

} // namespace velum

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
};

namespace {

std::function<void()> next_work(MainQueue::Shared& shared) {
    const std::lock_guard lock(shared.mutex);
    if (shared.work.empty()) {
        shared.draining = false;
        return nullptr;
    }
    auto work = std::move(shared.work.front());
    shared.work.pop_front();
    return work;
}

gboolean drain(gpointer data) noexcept {
    auto& shared = **static_cast<std::shared_ptr<MainQueue::Shared>*>(data);
    // Work posted while this runs joins the same drain, after what is already queued.
    while (auto work = next_work(shared)) {
        try {
            work();
        } catch (const std::exception& error) {
            fatal(std::string("posted work failed: ") + error.what());
        } catch (...) {
            fatal("posted work failed");
        }
    }
    return G_SOURCE_REMOVE;
}

void release_shared(gpointer data) noexcept {
    delete static_cast<std::shared_ptr<MainQueue::Shared>*>(data);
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
    }
    if (attach) {
        const GSourcePtr source(g_idle_source_new());
        g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
        g_source_set_callback(source.get(), drain, new std::shared_ptr<Shared>(shared_),
                              release_shared);
        g_source_attach(source.get(), shared_->context);
    }
}

} // namespace velum

#pragma once
// What every application has at its centre, whatever it is assembled from: its context, the
// main-thread queue, the event bus and the page listeners, and its components. Framework code
// only; the room that assembles the application owns it.
#include "app/channel_queue.hpp"
#include "app/component.hpp"
#include "app/context.hpp"
#include "app/events.hpp"
#include "app/glib_ptr.hpp"
#include "app/main_queue.hpp"
#include "app/page_listeners.hpp"
#include "app/window_host.hpp"

#include <memory>
#include <thread>
#include <vector>

namespace velum::detail {

struct Core {
    Core(Context app_context, WindowHost& window_host);

    const Context context;
    const std::thread::id main_thread;
    MainQueue queue;
    EventBus events;
    PageListeners page_listeners;
    // Channel messages too large to hand to a page in a script, until the page fetches them.
    ChannelQueue channel_messages;
    GMainLoopPtr loop;
    WindowHost& windows;
    // In the order of adding; main thread only.
    std::vector<std::unique_ptr<Component>> components;
};

} // namespace velum::detail

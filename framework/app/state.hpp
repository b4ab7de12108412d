#pragma once
// What the application handle refers to. Framework code only.
#include "app/builder.hpp"
#include "app/channel_queue.hpp"
#include "app/context.hpp"
#include "app/events.hpp"
#include "app/glib_ptr.hpp"
#include "app/main_queue.hpp"
#include "app/page_listeners.hpp"
#include "components/component.hpp"
#include "window/window_registry.hpp"

#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <webkit2/webkit2.h>

namespace velum::detail {

struct AppState {
    AppState(Context app_context, InvokeHandler handler);

    const Context context;
    const InvokeHandler invoke_handler;
    const std::thread::id main_thread;
    // The secret of this run that velum's page script attaches to every page request.
    const std::string invoke_key;
    MainQueue queue;
    EventBus events;
    PageListeners page_listeners;
    // Channel messages too large to hand to a page in a script, until the page fetches them.
    ChannelQueue channel_messages;
    GMainLoopPtr loop;
    WindowRegistry windows;
    // In the order of adding; main thread only.
    std::vector<std::unique_ptr<Component>> components;
    // Shared by every web view that names no data folder of its own; made with the first one.
    GObjectPtr<WebKitWebContext> web_context;
};

} // namespace velum::detail

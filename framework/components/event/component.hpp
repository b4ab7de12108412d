#pragma once
// The "event" component: page listeners, and emits from pages to pages and to the application.
//
// Commands: listen {event, target, handler} answers the listener's event id; unlisten {event,
// eventId}; emit {event, payload}; emit_to {target, event, payload}. An emit reaches the page
// listeners first, then the application listeners, which run on a worker thread, never on the
// main thread; the page's promise settles after they have run. emit_to reaches page listeners
// only.
#include "app/component.hpp"

#include <memory>

namespace velum::event {

std::unique_ptr<Component> component();

} // namespace velum::event

#pragma once
// An event on its way to the pages: every page listener that hears it gets it through its
// callback, as {event, id, payload}. Framework code only.
#include "app/core.hpp"

#include <memory>
#include <optional>
#include <string_view>

namespace velum::detail {

// Requested on the calling thread, carried out on the main thread in the order of listening.
// `payload` is JSON text. A listener whose page has gone is forgotten.
void notify_page_listeners(const std::shared_ptr<Core>& core, std::string_view event,
                           std::string_view payload, std::optional<std::string_view> emitted_to);

} // namespace velum::detail

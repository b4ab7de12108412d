#pragma once
// The page-command dispatcher: takes the page commands that name no component.
#include "app/invoke.hpp"

namespace mirvex {

// Returns whether it took the request; velum rejects a request that nobody takes. It may return
// before the request is answered.
bool dispatch_page_command(velum::Invoke& request);

} // namespace mirvex

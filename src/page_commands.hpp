#pragma once
// The page-command dispatcher: takes the page commands that name no component.
#include "app/invoke.hpp"

#include <string_view>

namespace mirvex {

// Returns whether it took the request; velum rejects a request that nobody takes. It may return
// before the request is answered.
bool dispatch_page_command(velum::Invoke& request);

// Hands a web address to the desktop's opener. `resolver` is answered with null from the default
// main context once the opener has exited, or at once with the text of a failure.
void open_external(std::string_view url, velum::Resolver resolver);

} // namespace mirvex

#pragma once
// The page-command dispatcher: takes the page commands that name no component.
#include "app/invoke.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace mirvex {

// Returns whether it took the request; velum rejects a request that nobody takes.
bool dispatch_page_command(velum::Invoke& request);

// Hands a web address to the desktop's opener and waits for the opener to exit; on failure the
// text that the page receives.
std::expected<void, std::string> open_external(std::string_view url);

} // namespace mirvex

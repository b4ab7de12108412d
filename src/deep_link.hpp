#pragma once
// Deep links: URLs of the scheme "mirvex" that become navigations of the main window.
#include "app/handle.hpp"

#include <string_view>

namespace mirvex {

// Reads one text as a deep link and acts on it; anything unusable is ignored. Any thread.
void handle_deep_link(const velum::AppHandle& app, std::string_view text);

// Shows the main window and asks for the input focus, without navigating.
void focus_main(const velum::AppHandle& app);

// The new-link event's listener: hands every URL of a payload that is a JSON array of URLs to
// handle_deep_link; any other payload is ignored whole.
void deep_link_listener(const velum::AppHandle& app, std::string_view payload);

} // namespace mirvex

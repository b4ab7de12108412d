#pragma once
// The second-launch callback: a second start of the program handed its arguments over.
#include "app/handle.hpp"

#include <span>
#include <string>
#include <string_view>

namespace mirvex {

// Hands every argument, the program path included, to handle_deep_link, then brings the main
// window forward. The working directory is not used.
void second_launch(const velum::AppHandle& app, std::span<const std::string> argv,
                   std::string_view cwd);

} // namespace mirvex

#pragma once
// The part of a program that needs the web engine lives in a module of its own beside the
// program, loaded only once this process is known to run the application.
#include "launch/launch.hpp"

#include <string_view>

namespace velum {

// Loads the module `file_name` from the program's own folder and hands `launch` to its entry
// point, which does not return. A module that cannot be loaded is a fatal error.
[[noreturn]] void run_module(std::string_view file_name, Launch launch);

} // namespace velum

// The one entry point of such a module: builds the application from what `launch` holds and runs
// it.
extern "C" [[noreturn]] void velum_module_main(velum::Launch& launch) noexcept;

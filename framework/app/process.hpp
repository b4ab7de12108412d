#pragma once
// The process's own command line.
#include <string>
#include <vector>

namespace velum {

// Every argument of the process, the program path first, as the bytes it was started with.
// Empty when the system does not tell.
std::vector<std::string> process_arguments();

} // namespace velum

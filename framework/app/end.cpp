/*
 * Flushes every open output stream, then ends the process at once with _Exit.
 */
#include "app/end.hpp"

#include <cstdio>
#include <cstdlib>

namespace velum {

void end_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace velum

#include "src/page_commands.hpp"

namespace mirvex {

bool dispatch_page_command(velum::Invoke&) {
    return false;
}

} // namespace mirvex

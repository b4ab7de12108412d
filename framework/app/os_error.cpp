#include "app/os_error.hpp"

#include <cstring>

namespace velum {

std::string describe(OsError error) {
    char buffer[256];
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(error.code, buffer, sizeof buffer);
    return std::string(text) + " (os error " + std::to_string(error.code) + ")";
}

} // namespace velum

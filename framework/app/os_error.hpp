#pragma once
// An error reported by the operating system, kept as its error number.
#include <string>

namespace velum {

struct OsError {
    int code = 0;
};

// The diagnostic form: the system's description, then " (os error " + the number + ")".
std::string describe(OsError error);

} // namespace velum

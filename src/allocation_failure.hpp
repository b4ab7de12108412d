#pragma once
// Allocation failure while the application context is built: there is nothing sensible to fall
// back on, so the process ends at the failed request itself, with no exception and no clean-up.
// Everywhere else a failed request throws std::bad_alloc as usual.
#include <string_view>

namespace mirvex {

// The line on standard error is this text, the requested size in bytes, ALLOCATION_FAILED_END
// and a line feed; the process then aborts.
inline constexpr std::string_view ALLOCATION_FAILED_START = "memory allocation of ";
inline constexpr std::string_view ALLOCATION_FAILED_END = " bytes failed";

// While one exists, a request on the calling thread that operator new cannot satisfy writes the
// line and aborts the process.
class AbortOnAllocationFailure {
public:
    AbortOnAllocationFailure() noexcept;
    ~AbortOnAllocationFailure();
    AbortOnAllocationFailure(const AbortOnAllocationFailure&) = delete;
    AbortOnAllocationFailure& operator=(const AbortOnAllocationFailure&) = delete;
};

} // namespace mirvex

#pragma once
// Fault injection for the test build of the program (mirvex-faults), which defines
// MIRVEX_FAULT_INJECTION; the real program has none. The environment variable MIRVEX_TEST_FAULT
// names the fault to raise.
#include <cstdlib>
#include <string_view>

namespace mirvex {

#ifdef MIRVEX_FAULT_INJECTION
inline bool test_fault(std::string_view name) noexcept {
    const char* fault = std::getenv("MIRVEX_TEST_FAULT");
    return fault != nullptr && name == fault;
}
#else
constexpr bool test_fault(std::string_view) noexcept {
    return false;
}
#endif

} // namespace mirvex

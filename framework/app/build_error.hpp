#pragma once
// Why an application could not be built: its windowing runtime did not start, or a component
// failed its initialisation.
#include <cstdint>
#include <string>

namespace velum {

enum class BuildErrorKind : std::uint8_t {
    no_display,     // the windowing runtime could not start
    component_init, // a component's initialisation failed
};

struct BuildError {
    BuildErrorKind kind;
    std::string component;
    std::string message;
};

std::string describe(const BuildError& error);

} // namespace velum

#pragma once
// The start of a program before its web engine is loaded: the windowing runtime, then the claim
// of the single instance. A second process hands its arguments over here and ends, so it never
// loads what only a running instance needs.
#include "app/build_error.hpp"
#include "app/context.hpp"
#include "components/single_instance/single_instance.hpp"

#include <expected>

namespace velum {

// What the program hands to the module that builds and runs the application.
struct Launch {
    Context context;
    // The claimed instance (or one without protection) for the single-instance component.
    single_instance::Instance instance;
};

// Starts GTK and claims config.identifier's instance bus name for this process. A second process
// hands its arguments to the running instance and ends with status 0 inside this call. Failures
// are those of building the application: no display, or the single-instance component's.
std::expected<single_instance::Instance, BuildError> launch(const Config& config);

} // namespace velum

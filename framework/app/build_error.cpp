/*
 * Turns a build error into its message; a kind outside the two named ones falls through to a
 * general text.
 */
#include "app/build_error.hpp"

namespace velum {

std::string describe(const BuildError& error) {
    switch (error.kind) {
    case BuildErrorKind::no_display:
        return "failed to initialise GTK: no display could be opened";
    case BuildErrorKind::component_init:
        return "failed to initialise the component `" + error.component + "`: " + error.message;
    }
    return "failed to build the application";
}

} // namespace velum

/*
 * Gives a weak handle to the application state, ignoring the configuration.
 */
#include "components/command_table.hpp"

#include "app/handle.hpp"

namespace velum {

WeakApp weak_app(AppHandle& app, const Config&) {
    return app.state();
}

} // namespace velum

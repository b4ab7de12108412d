/*
 * Starts GTK, then claims the single instance, turning either failure into a build error; a second
 * process that hands over ends here.
 */
#include "launch/launch.hpp"

#include "app/end.hpp"
#include "app/process.hpp"

#include <gtk/gtk.h>
#include <string>

namespace velum {

std::expected<single_instance::Instance, BuildError> launch(const Config& config) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::unexpected(BuildError{BuildErrorKind::no_display, {}, {}});
    }
    auto instance = single_instance::Instance::start({config.identifier, process_arguments()});
    if (!instance) {
        return std::unexpected(BuildError{BuildErrorKind::component_init,
                                          std::string(single_instance::COMPONENT_NAME),
                                          std::move(instance.error().description)});
    }
    // The running instance has the arguments, so this process ends with status 0 instead of
    // returning.
    if (instance->outcome() == single_instance::Outcome::handed_over) {
        end_process(0);
    }
    return std::move(*instance);
}

} // namespace velum

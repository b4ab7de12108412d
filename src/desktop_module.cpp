// The desktop module's entry: the rest of the start, once this process is the running instance
// or one without protection. Puts the application together and runs it.
#include "app/fatal.hpp"
#include "assembly/application.hpp"
#include "components/deep_link/component.hpp"
#include "components/single_instance/component.hpp"
#include "launch/module.hpp"
#include "src/build_failed.hpp"
#include "src/page_commands.hpp"
#include "src/second_launch.hpp"
#include "src/setup.hpp"

#include <string>

extern "C" void velum_module_main(velum::Launch& launch) noexcept {
    velum::Builder builder;
    builder
        .component(
            velum::single_instance::component(std::move(launch.instance), mirvex::second_launch))
        .component(velum::deep_link::component())
        .invoke_handler(mirvex::dispatch_page_command)
        .setup(mirvex::setup);

    auto app = velum::Application::build(std::move(builder), std::move(launch.context));
    if (!app) {
        velum::fatal(std::string(mirvex::BUILD_FAILED) + ": " + velum::describe(app.error()));
    }
    std::move(*app).run([](velum::AppHandle&, velum::RunEvent) {});
}

// The program's entry: puts the application together and runs it.
#include "app/application.hpp"
#include "app/fatal.hpp"
#include "components/deep_link/component.hpp"
#include "components/single_instance/component.hpp"
#include "context/inner.hpp"
#include "mirvex_pages.hpp"
#include "src/context_thread.hpp"
#include "src/page_commands.hpp"
#include "src/second_launch.hpp"
#include "src/setup.hpp"

#include <string>

int main() {
    velum::Builder builder;
    builder.component(velum::single_instance::component(mirvex::second_launch))
        .component(velum::deep_link::component())
        .invoke_handler(mirvex::dispatch_page_command)
        .setup(mirvex::setup);

    velum::Context context =
        mirvex::generate_context([pages = mirvex::PageSet{mirvex_pages::page_set()}]() mutable {
            return mirvex::inner(std::move(pages));
        });

    auto app = velum::Application::build(std::move(builder), std::move(context));
    if (!app) {
        velum::fatal("error while running mirvex: " + velum::describe(app.error()));
    }
    std::move(*app).run([](velum::AppHandle&, velum::RunEvent) {});
}

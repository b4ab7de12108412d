// The program's entry: builds the application context, starts GTK and claims the single instance.
// A second process hands over there and ends; the first loads the desktop module, which builds
// the application and runs it. So a second launch never loads the web engine.
#include "app/fatal.hpp"
#include "context/inner.hpp"
#include "context/test_fault.hpp"
#include "launch/launch.hpp"
#include "launch/module.hpp"
#include "mirvex_pages.hpp"
#include "src/build_failed.hpp"
#include "src/context_thread.hpp"

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr std::chrono::seconds LATE_MODULE_DELAY{2};

} // namespace

int main() {
    velum::Context context =
        mirvex::generate_context([pages = mirvex::PageSet{mirvex_pages::page_set()}]() mutable {
            return mirvex::inner(std::move(pages));
        });

    auto instance = velum::launch(context.config);
    if (!instance) {
        velum::fatal(std::string(mirvex::BUILD_FAILED) + ": " + velum::describe(instance.error()));
    }
    if (mirvex::test_fault("late-module")) {
        // Keeps the claimed name unserved for a while, as a slow machine would.
        std::this_thread::sleep_for(LATE_MODULE_DELAY);
    }
    // The module's file name comes from the build.
    velum::run_module(MIRVEX_DESKTOP_MODULE, {std::move(context), std::move(*instance)});
}

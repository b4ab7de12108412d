/*
 * Builds the application and runs its GTK main loop. build starts GTK, makes the shared AppState
 * and adds, through add_component, the core components followed by the builder's. run queues a
 * one-shot idle source above every other priority; its callback creates the configured windows,
 * calls the setup hook and sends ready. The loop then runs until it is quit, after which exit is
 * sent and the process exits with success.
 */
#include "assembly/application.hpp"

#include "app/exit.hpp"
#include "app/fatal.hpp"
#include "app/window_builder.hpp"
#include "assembly/app_state.hpp"
#include "assembly/core_components.hpp"

#include <cstdlib>
#include <exception>
#include <gtk/gtk.h>

namespace velum {
namespace {

// Above every other source, so that the setup hook runs before any other event of the loop.
constexpr int SETUP_PRIORITY = G_PRIORITY_HIGH - 100;

std::expected<void, BuildError> add_component(AppHandle& app, std::unique_ptr<Component> added) {
    auto& components = app.core()->components;
    // Any component with the same name is removed first, so a later one, such as a builder's,
    // replaces a core component of that name.
    std::erase_if(components, [&](const std::unique_ptr<Component>& present) {
        return present->name() == added->name();
    });
    Component& component = *components.emplace_back(std::move(added));
    // Initialized as soon as it is added, so it can find the components added before it.
    if (auto initialized = component.initialize(app, app.config()); !initialized) {
        return std::unexpected(BuildError{BuildErrorKind::component_init,
                                          std::string(component.name()), initialized.error()});
    }
    return {};
}

// Points at locals of run. They stay valid because the loop, and with it the one call of
// run_startup, finishes inside run.
struct Startup {
    Application* app;
    SetupHook* setup;
    RunEventHandler* on_event;
};

void start(Startup& startup) {
    AppHandle& handle = startup.app->handle();
    // The configured windows are made before the setup hook runs, so the hook can find them; any
    // failure here is fatal.
    for (const WindowConfig& window : handle.config().app.windows) {
        if (auto created = create_window(handle, window); !created) {
            fatal("failed to create the window `" + window.label +
                  "`: " + std::string(describe(created.error())));
        }
    }
    if (auto done = (*startup.setup)(*startup.app); !done) {
        fatal("failed to set up the application: " + done.error());
    }
    (*startup.on_event)(handle, RunEvent::ready);
}

gboolean run_startup(gpointer data) noexcept {
    try {
        start(*static_cast<Startup*>(data));
    } catch (const std::exception& error) {
        fatal(std::string("failed to set up the application: ") + error.what());
    }
    // Removing the source makes the startup run only once.
    return G_SOURCE_REMOVE;
}

} // namespace

Application::Application(std::shared_ptr<detail::AppState> state, SetupHook setup)
    : state_(std::move(state)), handle_(state_->core()), setup_(std::move(setup)) {}

std::expected<Application, BuildError> Application::build(Builder builder, Context context) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::unexpected(BuildError{BuildErrorKind::no_display, {}, {}});
    }
    auto parts = std::move(builder).into_parts();
    const auto state =
        std::make_shared<detail::AppState>(std::move(context), std::move(parts.invoke_handler));
    AppHandle handle(state->core());
    auto components = core_components(state->windows());
    for (auto& component : parts.components) {
        components.push_back(std::move(component));
    }
    for (auto& component : components) {
        if (auto added = add_component(handle, std::move(component)); !added) {
            return std::unexpected(added.error());
        }
    }
    return Application(state, std::move(parts.setup));
}

void Application::run(RunEventHandler on_event) && {
    Startup startup{this, &setup_, &on_event};
    // GSourcePtr releases this frame's reference at the end of run, while the attached context
    // keeps its own reference until the source is removed.
    const GSourcePtr source(g_idle_source_new());
    g_source_set_priority(source.get(), SETUP_PRIORITY);
    g_source_set_callback(source.get(), run_startup, &startup, nullptr);
    g_source_attach(source.get(), nullptr);

    g_main_loop_run(handle_.core()->loop.get());

    on_event(handle_, RunEvent::exit);
    exit_process(handle_, EXIT_SUCCESS);
}

} // namespace velum

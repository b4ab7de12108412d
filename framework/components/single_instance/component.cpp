#include "components/single_instance/component.hpp"

#include "app/exit.hpp"
#include "app/process.hpp"
#include "app/state.hpp"

namespace velum::single_instance {

// What the serving thread reads at each hand-over. It holds the application state weakly: the
// state owns this component, and the component must not keep the state alive.
struct SingleInstanceComponent::Shared {
    std::mutex mutex;
    HandOverRule rule;
    std::weak_ptr<detail::AppState> app;

    void apply_rule(std::span<const std::string> argv) {
        HandOverRule current;
        {
            const std::lock_guard lock(mutex);
            current = rule;
        }
        if (current) {
            current(argv);
        }
    }
};

SingleInstanceComponent::SingleInstanceComponent(SecondLaunch on_second_launch)
    : on_second_launch_(std::move(on_second_launch)), shared_(std::make_shared<Shared>()) {}

std::expected<void, std::string> SingleInstanceComponent::initialize(AppHandle& app,
                                                                     const Config& config) {
    shared_->app = app.state();
    auto started = Instance::start(Options{
        config.identifier,
        process_arguments(),
        [shared = shared_](std::span<const std::string> argv) { shared->apply_rule(argv); },
        [shared = shared_, callback = on_second_launch_](std::vector<std::string> argv,
                                                         std::string cwd) {
            const auto state = shared->app.lock();
            if (state && callback) {
                callback(AppHandle(state), argv, cwd);
            }
        },
    });
    if (!started) {
        return std::unexpected(std::move(started.error().description));
    }
    if (started->outcome() == Outcome::handed_over) {
        // This call destroys the component itself; nothing of it may be touched after it.
        exit_process(app, 0);
    }
    instance_ = std::move(*started);
    return {};
}

bool SingleInstanceComponent::handle_command(Invoke&) {
    return false;
}

void SingleInstanceComponent::set_hand_over_rule(HandOverRule rule) {
    const std::lock_guard lock(shared_->mutex);
    shared_->rule = std::move(rule);
}

std::unique_ptr<Component> component(SecondLaunch on_second_launch) {
    return std::make_unique<SingleInstanceComponent>(std::move(on_second_launch));
}

SingleInstanceComponent* find(const AppHandle& app) {
    for (const auto& present : app.state()->components) {
        if (present->name() == COMPONENT_NAME) {
            return dynamic_cast<SingleInstanceComponent*>(present.get());
        }
    }
    return nullptr;
}

} // namespace velum::single_instance

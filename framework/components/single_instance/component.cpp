#include "components/single_instance/component.hpp"

#include "app/core.hpp"

namespace velum::single_instance {

// What the serving thread reads at each hand-over. It holds the application state weakly: the
// state owns this component, and the component must not keep the state alive.
struct SingleInstanceComponent::Shared {
    std::mutex mutex;
    HandOverRule rule;
    std::weak_ptr<detail::Core> app;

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

SingleInstanceComponent::SingleInstanceComponent(Instance instance, SecondLaunch on_second_launch)
    : on_second_launch_(std::move(on_second_launch)), shared_(std::make_shared<Shared>()),
      instance_(std::make_shared<Instance>(std::move(instance))) {}

std::expected<void, std::string> SingleInstanceComponent::initialize(AppHandle& app,
                                                                     const Config&) {
    shared_->app = app.core();
    // The hand-overs held since the claim run once the event loop does: by then every component,
    // the deep-link component with its rule among them, and the setup hook are in place.
    app.post([instance = std::weak_ptr(instance_), shared = shared_, callback = on_second_launch_] {
        const auto attending = instance.lock();
        if (!attending) {
            return;
        }
        attending->attend(
            [shared](std::span<const std::string> argv) { shared->apply_rule(argv); },
            [shared, callback](std::vector<std::string> argv, const std::string& cwd) {
                const auto core = shared->app.lock();
                if (core && callback) {
                    callback(AppHandle(core), argv, cwd);
                }
            });
    });
    return {};
}

bool SingleInstanceComponent::handle_command(Invoke&) {
    return false;
}

void SingleInstanceComponent::set_hand_over_rule(HandOverRule rule) {
    const std::lock_guard lock(shared_->mutex);
    shared_->rule = std::move(rule);
}

std::unique_ptr<Component> component(Instance instance, SecondLaunch on_second_launch) {
    return std::make_unique<SingleInstanceComponent>(std::move(instance),
                                                     std::move(on_second_launch));
}

SingleInstanceComponent* find(const AppHandle& app) {
    for (const auto& present : app.core()->components) {
        if (present->name() == COMPONENT_NAME) {
            return dynamic_cast<SingleInstanceComponent*>(present.get());
        }
    }
    return nullptr;
}

} // namespace velum::single_instance

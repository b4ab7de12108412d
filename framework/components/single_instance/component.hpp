#pragma once
// The "single-instance" component: serves the hand-overs of later launches to an instance that
// was claimed before the application was built (see launch/launch.hpp).
#include "app/component.hpp"
#include "app/handle.hpp"
#include "components/single_instance/single_instance.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace velum::single_instance {

// Called in the first instance for each hand-over, on the bus connection's own thread, with the
// application handle and the other process's arguments (program path first) and working directory.
using SecondLaunch = std::function<void(const AppHandle& app, std::span<const std::string> argv,
                                        std::string_view cwd)>;

class SingleInstanceComponent final : public Component {
public:
    SingleInstanceComponent(Instance instance, SecondLaunch on_second_launch);

    std::string_view name() const noexcept override { return COMPONENT_NAME; }
    std::expected<void, std::string> initialize(AppHandle& app, const Config& config) override;
    bool handle_command(Invoke& request) override;

    // The rule that each hand-over runs before the callback. The deep-link component installs
    // its current links rule here when it starts, which is after this component.
    void set_hand_over_rule(HandOverRule rule);

private:
    struct Shared;

    SecondLaunch on_second_launch_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Instance> instance_;
};

std::unique_ptr<Component> component(Instance instance, SecondLaunch on_second_launch);

// The component of that name among app's components, if it is this one. Main thread only.
SingleInstanceComponent* find(const AppHandle& app);

} // namespace velum::single_instance

#pragma once
// One running instance per user session over the D-Bus session bus. The first process owns the
// bus name app identifier + ".SingleInstance" and serves "ExecuteCallback" on a thread of its
// own; a later process hands its arguments and working directory to it and is told to exit.
// The name is claimed before the application is built, so the first instance holds the
// hand-overs that come meanwhile until the application attends to them.
#include "components/single_instance/instance_names.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velum::single_instance {

// The name of the component that serves the hand-overs, under which the claim's failures are
// reported too.
inline constexpr std::string_view COMPONENT_NAME = "single-instance";

enum class Outcome : std::uint8_t {
    first_instance, // this process owns the name and serves hand-overs
    handed_over,    // another process owns it and has been given this one's arguments: exit 0
    unprotected,    // no usable session bus: run on without single-instance protection
};

// Runs for each accepted hand-over, on the connection's own thread, before the callback: the
// deep-link component's current links rule.
using HandOverRule = std::function<void(std::span<const std::string> argv)>;
// The second-launch callback: the other process's arguments (program path first) and working
// directory ("" when it could not tell). The reply goes out when it returns.
using SecondLaunchCallback = std::function<void(std::vector<std::string> argv, std::string cwd)>;

struct Options {
    std::string app_identifier;
    std::vector<std::string> argv; // this process's arguments, program path first
};

class Server;

class Instance {
public:
    // Claims the bus name on the session bus, or hands over to its owner. Fails only for names
    // or a bus address that D-Bus does not accept, or when the serving thread cannot start.
    static std::expected<Instance, StartFailure> start(Options options);

    Instance(Instance&&) noexcept;
    Instance& operator=(Instance&&) noexcept;
    ~Instance();

    Outcome outcome() const noexcept { return outcome_; }

    // In the first instance: from now on each hand-over runs `rule`, then `callback`, on the
    // serving thread, those held so far first, in the order they came. Any thread.
    void attend(HandOverRule rule, SecondLaunchCallback callback);

    // Releases the bus name (its outcome ignored), stops serving and closes the connection. Safe
    // to call more than once, from an exit handler, and from the serving thread itself.
    void shutdown() noexcept;

private:
    Instance(Outcome outcome, std::shared_ptr<Server> server) noexcept;

    Outcome outcome_;
    std::shared_ptr<Server> server_;
};

} // namespace velum::single_instance

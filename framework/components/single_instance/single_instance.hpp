#pragma once
// One running instance per user session over the D-Bus session bus. The first process owns the
// bus name app identifier + ".SingleInstance" and serves "ExecuteCallback" on a thread of its
// own; a later process hands its arguments and working directory to it and is told to exit.
#include "components/single_instance/instance_names.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velum::single_instance {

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
    HandOverRule rule;
    SecondLaunchCallback on_second_launch;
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

    // Releases the bus name (its outcome ignored), stops serving and closes the connection. Safe
    // to call more than once, from an exit handler, and from the serving thread itself.
    void shutdown() noexcept;

private:
    Instance(Outcome outcome, std::shared_ptr<Server> server) noexcept;

    Outcome outcome_;
    std::shared_ptr<Server> server_;
};

} // namespace velum::single_instance

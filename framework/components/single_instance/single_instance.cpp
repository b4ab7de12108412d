/*
 * Runs the startup sequence of names, bus address, connection and name claim, and turns the
 * claim's answer into one of the three outcomes. An Instance keeps the server only when it owns
 * the name or has handed over; attend and shutdown forward to it and do nothing when it is null.
 */
#include "components/single_instance/single_instance.hpp"

#include "components/single_instance/hand_over.hpp"
#include "components/single_instance/server.hpp"

namespace velum::single_instance {

Instance::Instance(Outcome outcome, std::shared_ptr<Server> server) noexcept
    : outcome_(outcome), server_(std::move(server)) {}

Instance::Instance(Instance&&) noexcept = default;

Instance& Instance::operator=(Instance&& other) noexcept {
    // The server being replaced releases its name and stops before another takes its place. The
    // moved-from server_ is left null, so other's destructor does nothing.
    shutdown();
    outcome_ = other.outcome_;
    server_ = std::move(other.server_);
    return *this;
}

Instance::~Instance() {
    shutdown();
}

std::expected<Instance, StartFailure> Instance::start(Options options) {
    auto names = instance_names(options.app_identifier);
    if (!names) {
        return std::unexpected(names.error());
    }
    const auto address = session_bus_address(BusEnvironment::of_this_process());
    if (!address) {
        return std::unexpected(address.error());
    }
    // A bus that cannot be reached is not an error. The process runs on unprotected, and only
    // invalid names or address fail start.
    auto server = Server::connect(*address, *names);
    if (!server) {
        return Instance(Outcome::unprotected, nullptr);
    }
    switch (server->request_name()) {
    case Server::Claim::granted:
        if (auto served = server->serve(); !served) {
            return std::unexpected(served.error());
        }
        return Instance(Outcome::first_instance, std::move(server));
    case Server::Claim::taken:
        // The claim's connection stays open: the process is told to end, which closes it, and
        // closing it first would make the hand-over wait for the connection's thread.
        hand_over(*address, *names, options.argv, current_directory());
        // The server is kept, so the claim's connection lives until the process exits.
        return Instance(Outcome::handed_over, std::move(server));
    case Server::Claim::refused:
        break;
    }
    // A refused claim also leaves no server, so attend and shutdown do nothing.
    return Instance(Outcome::unprotected, nullptr);
}

void Instance::attend(HandOverRule rule, SecondLaunchCallback callback) {
    if (server_) {
        server_->attend(std::move(rule), std::move(callback));
    }
}

void Instance::shutdown() noexcept {
    if (server_) {
        server_->shutdown();
    }
}

} // namespace velum::single_instance

#include "components/resources/commands.hpp"

#include "components/resources/arguments.hpp"

#include <exception>

namespace velum::resources {

bool run_command(const Commands& commands, Invoke& request) {
    const auto command = commands.find(request.command);
    if (command == commands.end()) {
        return false;
    }
    const auto args = arguments_of(request.body);
    if (!args) {
        request.resolver.reject(args.error());
        return true;
    }
    try {
        auto outcome = command->second(request, **args);
        if (outcome) {
            request.resolver.resolve(std::move(*outcome));
        } else {
            request.resolver.reject(std::move(outcome.error()));
        }
    } catch (const std::exception& error) {
        // The page's promise settles even when a command fails in an unforeseen way.
        request.resolver.reject(error.what());
    }
    return true;
}

} // namespace velum::resources

#include "components/resources/commands.hpp"

#include <exception>
#include <limits>

namespace velum::resources {

bool run_command(const Commands& commands, Invoke& request) {
    const auto command = commands.find(request.command);
    if (command == commands.end()) {
        return false;
    }
    try {
        auto outcome = command->second(request);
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

arguments::Read<ResourceId> read_rid(const arguments::Source& from, std::string_view key) {
    const auto rid = arguments::unsigned_integer(from, key, std::numeric_limits<ResourceId>::max());
    if (!rid) {
        return std::unexpected(rid.error());
    }
    return static_cast<ResourceId>(*rid);
}

} // namespace velum::resources

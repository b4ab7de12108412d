#pragma once
// A component's commands as a table of names and functions: the request whose command is in the
// table is answered with what its function returns; any other is left to the caller as not
// handled.
#include "app/invoke.hpp"

#include <algorithm>
#include <span>
#include <string_view>

namespace velum {

template <class Subject> struct CommandEntry {
    std::string_view name;
    InvokeResponse (*run)(const Invoke& request, Subject& subject);
};

template <class Subject>
bool run_command(std::span<const CommandEntry<Subject>> table, Invoke& request, Subject& subject) {
    const auto entry =
        std::ranges::find(table, std::string_view(request.command), &CommandEntry<Subject>::name);
    if (entry == table.end()) {
        return false;
    }
    auto response = entry->run(request, subject);
    if (response) {
        request.resolver.resolve(std::move(*response));
    } else {
        request.resolver.reject(std::move(response.error()));
    }
    return true;
}

} // namespace velum

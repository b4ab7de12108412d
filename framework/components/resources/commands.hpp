#pragma once
// A component's commands by name, and answering a page request with one of them.
#include "app/arguments.hpp"
#include "app/invoke.hpp"
#include "components/resources/resource_table.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace velum::resources {

using Command = std::function<InvokeResponse(const Invoke&)>;
using Commands = std::map<std::string, Command, std::less<>>;

// Runs the command that the request names and answers the page with its outcome. False when the
// component has no such command; the request is then left unanswered for the bridge.
bool run_command(const Commands& commands, Invoke& request);

// The resource id under `key`.
arguments::Read<ResourceId> read_rid(const arguments::Source& from, std::string_view key = "rid");

} // namespace velum::resources

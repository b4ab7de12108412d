#pragma once
// A component's commands by name, and answering a page request with one of them.
#include "app/invoke.hpp"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace velum::resources {

// Gets the request and its arguments object.
using Command = std::function<InvokeResponse(const Invoke&, const nlohmann::json&)>;
using Commands = std::map<std::string, Command, std::less<>>;

// Runs the command that the request names and answers the page with its outcome. False when the
// component has no such command; the request is then left unanswered for the bridge.
bool run_command(const Commands& commands, Invoke& request);

} // namespace velum::resources

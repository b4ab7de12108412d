#pragma once
// The second process's side of the hand-over.
#include "components/single_instance/instance_names.hpp"

#include <span>
#include <string>

namespace velum::single_instance {

// Calls "ExecuteCallback" on the name's owner over a new connection to address, with argv (any
// text that is not UTF-8 made so) and cwd, and waits for the reply, which is ignored like any
// failure on the way.
void hand_over(const std::string& address, const InstanceNames& names,
               std::span<const std::string> argv, const std::string& cwd);

// The working directory as UTF-8, or "" when it cannot be determined (it was deleted, say) or is
// not valid UTF-8.
std::string current_directory();

} // namespace velum::single_instance

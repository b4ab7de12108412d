#pragma once
// A component that has a name and nothing else yet: it initialises without doing anything and
// takes no command.
#include "app/component.hpp"

#include <memory>
#include <string>

namespace velum {

std::unique_ptr<Component> named_component(std::string name);

} // namespace velum

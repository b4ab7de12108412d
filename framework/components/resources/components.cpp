#include "components/resources/components.hpp"

#include "components/named_component.hpp"

namespace velum::resources {

std::vector<std::unique_ptr<Component>> components() {
    std::vector<std::unique_ptr<Component>> made;
    made.push_back(named_component("resources"));
    made.push_back(named_component("image"));
    made.push_back(named_component("menu"));
    return made;
}

} // namespace velum::resources

#include "components/event/component.hpp"

#include "components/named_component.hpp"

namespace velum::event {

std::unique_ptr<Component> component() {
    return named_component("event");
}

} // namespace velum::event

#include "components/app/component.hpp"

#include "components/named_component.hpp"

namespace velum::app {

std::unique_ptr<Component> component() {
    return named_component("app");
}

} // namespace velum::app

#include "components/window/component.hpp"

#include "components/named_component.hpp"

namespace velum::window {

std::unique_ptr<Component> component() {
    return named_component("window");
}

} // namespace velum::window

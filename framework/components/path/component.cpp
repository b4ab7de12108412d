#include "components/path/component.hpp"

#include "components/named_component.hpp"

namespace velum::path {

std::unique_ptr<Component> component() {
    return named_component("path");
}

} // namespace velum::path

#include "components/channel/component.hpp"

#include "components/core_components.hpp"
#include "components/named_component.hpp"

#include <string>

namespace velum::channel {

std::unique_ptr<Component> component() {
    return named_component(std::string(CHANNEL_COMPONENT));
}

} // namespace velum::channel

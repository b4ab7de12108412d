#pragma once
// The "__VELUM_CHANNEL__" component: messages queued for a page's channels, fetched by the page.
#include "components/component.hpp"

#include <memory>

namespace velum::channel {

std::unique_ptr<Component> component();

} // namespace velum::channel

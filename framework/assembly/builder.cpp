/*
 * Collects an application's parts through chained calls that each return the builder. The
 * constructor fills in defaults, so a builder that is never changed still yields a complete set of
 * parts.
 */
#include "assembly/builder.hpp"

namespace velum {

Builder::Builder()
    : parts_{{},
             [](Invoke&) { return false; },
             [](Application&) -> std::expected<void, std::string> { return {}; }} {}

Builder& Builder::component(std::unique_ptr<Component> component) {
    // A component that replaces an older one of the same name does not take its place: the new one
    // goes to the end of the list.
    std::erase_if(parts_.components, [&](const std::unique_ptr<Component>& present) {
        return present->name() == component->name();
    });
    parts_.components.push_back(std::move(component));
    return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
    parts_.invoke_handler = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    parts_.setup = std::move(hook);
    return *this;
}

} // namespace velum

#pragma once
// What an application is made of before it is built: its components in the order of adding,
// the page-command handler and the setup hook.
#include "app/component.hpp"
#include "app/invoke.hpp"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velum {

class Application;

// Runs once, on the main thread, when the event loop starts; an error carries a description.
using SetupHook = std::function<std::expected<void, std::string>(Application&)>;

class Builder {
public:
    // The framework's defaults: no components, a handler that takes no command, a hook that does
    // nothing.
    Builder();

    // Adds a component after those already added; one of the same name is removed first.
    Builder& component(std::unique_ptr<Component> component);
    Builder& invoke_handler(InvokeHandler handler);
    Builder& setup(SetupHook hook);

    struct Parts {
        std::vector<std::unique_ptr<Component>> components;
        InvokeHandler invoke_handler;
        SetupHook setup;
    };
    // Consumes the builder when the application is built.
    Parts into_parts() && { return std::move(parts_); }

private:
    Parts parts_;
};

} // namespace velum

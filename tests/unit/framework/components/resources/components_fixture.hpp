#pragma once
// The resources, image and menu components as the framework adds them, on an application state
// of their own without windows, answering requests as the bridge would hand them on.
#include "assembly/app_state.hpp"
#include "components/resources/components.hpp"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velum::testing {

class ResourceComponents {
public:
    ResourceComponents() {
        AppHandle handle(state_->core());
        for (auto& part : parts_) {
            static_cast<void>(part->initialize(handle, handle.config()));
        }
    }

    // "resources", "image" or "menu"; `command` without the component prefix.
    InvokeResponse call(std::string_view component, std::string command, InvokeBody body,
                        std::string webview = "main") {
        InvokeResponse answer = std::unexpected(std::string("no answer"));
        Invoke request{
            std::move(command), std::move(body),
            Resolver([&answer](InvokeResponse response) { answer = std::move(response); }), webview,
            webview};
        for (auto& part : parts_) {
            if (part->name() == component && !part->handle_command(request)) {
                return std::unexpected("Command " + request.command + " not found");
            }
        }
        return answer;
    }

    const std::shared_ptr<detail::AppState>& state() const noexcept { return state_; }

private:
    std::shared_ptr<detail::AppState> state_ =
        std::make_shared<detail::AppState>(Context{}, InvokeHandler{});
    std::vector<std::unique_ptr<Component>> parts_ = resources::components(state_->windows());
};

} // namespace velum::testing

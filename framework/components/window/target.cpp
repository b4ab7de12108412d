#include "components/window/target.hpp"

#include "app/state.hpp"
#include "app/arguments.hpp"

namespace velum::window {

std::expected<Target, std::string>
requested_target(const Invoke& request, const std::weak_ptr<detail::AppState>& app, Named named) {
    const auto given = arguments::optional_string(request, "label");
    if (!given) {
        return std::unexpected(given.error());
    }
    const auto state = app.lock();
    if (!state) {
        return std::unexpected(std::string(describe(WindowError::app_ended)));
    }
    const bool webview = named == Named::webview;
    const std::string& own = webview ? request.webview_label : request.window_label;
    const std::string label = given->value_or(own);
    auto* window = state->windows.find(label);
    if (window == nullptr) {
        return std::unexpected(std::string(webview ? "no web view" : "no window") +
                               " has the label `" + label + "`");
    }
    return Target{*window, *state};
}

} // namespace velum::window

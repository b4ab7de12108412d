/*
 * Resolves which registered window a window or web view command is about. It returns an error text
 * when the label argument is malformed, the registry has expired or no window carries the label.
 */
#include "components/window/target.hpp"

#include "app/arguments.hpp"
#include "app/window_error.hpp"

namespace velum::window {

std::expected<Target, std::string> requested_target(const Invoke& request, const WeakWindows& app,
                                                    Named named) {
    const auto given = arguments::optional_string(request, "label");
    if (!given) {
        // A malformed label argument passes its error text through unchanged.
        return std::unexpected(given.error());
    }
    const auto windows = app.lock();
    if (!windows) {
        return std::unexpected(std::string(describe(WindowError::app_ended)));
    }
    const bool webview = named == Named::webview;
    const std::string& own = webview ? request.webview_label : request.window_label;
    // Without a label argument, web view commands use the sender's web view label and window
    // commands use its window label.
    const std::string label = given->value_or(own);
    auto* window = windows->find(label);
    if (window == nullptr) {
        // For example: "no window has the label `main`".
        return std::unexpected(std::string(webview ? "no web view" : "no window") +
                               " has the label `" + label + "`");
    }
    return Target{*window};
}

} // namespace velum::window

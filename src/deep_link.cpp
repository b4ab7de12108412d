/*
 * Turns deep-link payloads into navigations of the main window. Each link read from the payload
 * goes through deep_link_target; when that yields a target and a main window exists, the window is
 * navigated there, shown and focused. focus_main only shows and focuses it.
 */
#include "src/deep_link.hpp"

#include "context/build_settings.hpp"
#include "src/deep_link_payload.hpp"
#include "src/deep_link_target.hpp"
#include "src/setup.hpp"
#include "url/url.hpp"

namespace mirvex {

void handle_deep_link(const velum::AppHandle& app, std::string_view text) {
    const auto target = deep_link_target(text, DEFAULT_APP_URL);
    // Text that yields no target, or an app with no main window, is ignored without a report.
    if (!target) {
        return;
    }
    const auto window = app.get_window(MAIN_WINDOW_LABEL);
    if (!window) {
        return;
    }
    // Each request is made whatever became of the one before.
    static_cast<void>(window->navigate(*target));
    static_cast<void>(window->show());
    static_cast<void>(window->focus());
}

void focus_main(const velum::AppHandle& app) {
    const auto window = app.get_window(MAIN_WINDOW_LABEL);
    if (!window) {
        return;
    }
    static_cast<void>(window->show());
    static_cast<void>(window->focus());
}

void deep_link_listener(const velum::AppHandle& app, std::string_view payload) {
    const auto links = read_new_url_payload(payload);
    // A payload that cannot be read is dropped as a whole.
    if (!links) {
        return;
    }
    for (const auto& link : *links) {
        handle_deep_link(app, link.href());
    }
}

} // namespace mirvex

/*
 * Builds the main window on the start URL, then registers the deep-link schemes. Links present at
 * start and the process arguments are passed to handle_deep_link, and a listener is subscribed for
 * later links. The window exists before any link is handled. Each failing step returns its text,
 * which ends start-up.
 */
#include "src/setup.hpp"

#include "app/fatal.hpp"
#include "app/process.hpp"
#include "app/window_builder.hpp"
#include "components/deep_link/component.hpp"
#include "context/test_fault.hpp"
#include "src/deep_link.hpp"
#include "src/desktop_url.hpp"

#include <cstdlib>
#include <glib.h>

namespace mirvex {
namespace {

constexpr double MAIN_WIDTH = 1280;
constexpr double MAIN_HEIGHT = 860;
constexpr double MAIN_MIN_WIDTH = 980;
constexpr double MAIN_MIN_HEIGHT = 680;

std::expected<velum::url::Url, velum::url::ParseError> desktop_url_for_build() {
    // Under this test fault the fallback is replaced by the text below, and the variable skips the
    // UTF-8 check that desktop_url applies.
    if (test_fault("default-url")) {
        const char* variable = std::getenv(DESKTOP_URL_VARIABLE.data());
        return desktop_url_from(variable ? std::optional<std::string_view>(variable) : std::nullopt,
                                "https://mirvex app/?surface=desktop");
    }
    return desktop_url();
}

velum::url::Url start_url() {
    auto url = desktop_url_for_build();
    // This is reached only when the fallback text itself does not parse.
    if (!url) {
        velum::fatal("valid app URL: " + std::string(velum::url::describe(url.error())));
    }
    return std::move(*url);
}

} // namespace

std::expected<void, std::string> setup(velum::Application& app) {
    const velum::AppHandle first = app.handle();

    auto window = velum::WindowBuilder(first, std::string(MAIN_WINDOW_LABEL), start_url())
                      .title(std::string(MAIN_WINDOW_TITLE))
                      .inner_size(MAIN_WIDTH, MAIN_HEIGHT)
                      .min_inner_size(MAIN_MIN_WIDTH, MAIN_MIN_HEIGHT)
                      .center()
                      .initialization_script(std::string(DESKTOP_INIT_SCRIPT))
                      .build();
    if (!window) {
        return std::unexpected(std::string(velum::describe(window.error())));
    }
    // The injected fault fires after the window is built, so start-up fails with the window
    // already made.
    if (test_fault("setup")) {
        return std::unexpected(std::string("injected setup fault"));
    }

    if (auto registered = velum::deep_link::register_all(first); !registered) {
        return std::unexpected(registered.error());
    }
    const auto links = velum::deep_link::current_links(first);
    if (!links) {
        return std::unexpected(links.error());
    }
    // The outer optional being empty means the program started with no links.
    if (*links) {
        for (const auto& link : **links) {
            handle_deep_link(first, link);
        }
    }

    // The listener holds its own handle by value, so it does not depend on setup's locals.
    velum::deep_link::on_new_url(first, [second = app.handle()](const velum::Event& event) {
        deep_link_listener(second, event.payload);
    });

    const auto arguments = velum::process_arguments();
    // The loop starts at 1 to skip the program path, unlike second_launch, which also passes its
    // first argument.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Text that is not UTF-8 can never be a deep link.
        const std::string& argument = arguments[i];
        if (g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) {
            handle_deep_link(first, argument);
        }
    }
    return {};
}

} // namespace mirvex

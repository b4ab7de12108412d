#include "src/page_commands.hpp"

#include "app/arguments.hpp"
#include "app/child_process.hpp"
#include "url/url.hpp"

#include <array>

namespace mirvex {
namespace {

constexpr std::string_view OPEN_EXTERNAL = "open_external";
constexpr std::string_view URL_KEY = "url";
constexpr std::string_view OPENER = "xdg-open";
constexpr std::string_view INVALID_URL = "Invalid URL.";
constexpr std::string_view NOT_A_WEB_URL = "Only web URLs can be opened externally.";

// A generic xdg-open exits only with the browser that it started, so the main loop must not wait
// for it.
void run_opener(std::string href, velum::Resolver resolver) {
    const std::array<std::string, 1> args{std::move(href)};
    auto opener = velum::ChildProcess::start(OPENER, args);
    if (!opener) {
        resolver.reject(velum::describe(opener.error()));
        return;
    }
    // The exit status is not examined: an opener that fails still counts as opened.
    std::move(*opener).on_exit(
        [resolver = std::move(resolver)](velum::ChildExit) mutable { resolver.resolve(nullptr); });
}

// Hands a web address to the desktop's opener. `resolver` is answered with null from the default
// main context once the opener has exited, or at once with the text of a failure.
void open_external(std::string_view url, velum::Resolver resolver) {
    const auto parsed = velum::url::parse(url);
    if (!parsed) {
        resolver.reject(std::string(INVALID_URL));
        return;
    }
    if (parsed->scheme() != "https" && parsed->scheme() != "http") {
        resolver.reject(std::string(NOT_A_WEB_URL));
        return;
    }
    run_opener(std::string(parsed->href()), std::move(resolver));
}

} // namespace

bool dispatch_page_command(velum::Invoke& request) {
    if (request.command != OPEN_EXTERNAL) {
        return false;
    }
    auto url = velum::arguments::string(request, URL_KEY);
    if (!url) {
        request.resolver.reject(std::move(url.error()));
        return true;
    }
    open_external(*url, std::move(request.resolver));
    return true;
}

} // namespace mirvex

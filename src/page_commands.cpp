#include "src/page_commands.hpp"

#include "app/arguments.hpp"
#include "app/os_error.hpp"
#include "url/url.hpp"

#include <array>
#include <glib.h>
#include <spawn.h>

extern char** environ;

namespace mirvex {
namespace {

constexpr std::string_view OPEN_EXTERNAL = "open_external";
constexpr std::string_view URL_KEY = "url";
constexpr const char* OPENER = "xdg-open";
constexpr std::string_view INVALID_URL = "Invalid URL.";
constexpr std::string_view NOT_A_WEB_URL = "Only web URLs can be opened externally.";

void on_opener_exit(GPid, gint, gpointer data) noexcept {
    // The exit status is not examined: an opener that fails still counts as opened.
    static_cast<velum::Resolver*>(data)->resolve(nullptr);
}

void free_resolver(gpointer data) noexcept {
    delete static_cast<velum::Resolver*>(data);
}

// posix_spawnp rather than g_spawn, because its error number is the system's own. A generic
// xdg-open exits only with the browser that it started, so the main loop must not wait for it.
void run_opener(const std::string& href, velum::Resolver resolver) {
    std::string program(OPENER);
    std::array<char*, 3> argv{program.data(), const_cast<char*>(href.c_str()), nullptr};
    pid_t child = 0;
    if (const int failed = posix_spawnp(&child, OPENER, nullptr, nullptr, argv.data(), environ);
        failed != 0) {
        resolver.reject(velum::describe(velum::OsError{failed}));
        return;
    }
    g_child_watch_add_full(G_PRIORITY_DEFAULT, child, on_opener_exit,
                           new velum::Resolver(std::move(resolver)), free_resolver);
}

} // namespace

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

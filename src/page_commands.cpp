#include "src/page_commands.hpp"

#include "app/arguments.hpp"
#include "app/os_error.hpp"
#include "url/url.hpp"

#include <array>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mirvex {
namespace {

constexpr std::string_view OPEN_EXTERNAL = "open_external";
constexpr std::string_view URL_KEY = "url";
constexpr const char* OPENER = "xdg-open";
constexpr std::string_view INVALID_URL = "Invalid URL.";
constexpr std::string_view NOT_A_WEB_URL = "Only web URLs can be opened externally.";

std::expected<void, std::string> run_opener(const std::string& href) {
    std::string program(OPENER);
    std::array<char*, 3> argv{program.data(), const_cast<char*>(href.c_str()), nullptr};
    pid_t child = 0;
    if (const int failed = posix_spawnp(&child, OPENER, nullptr, nullptr, argv.data(), environ);
        failed != 0) {
        return std::unexpected(velum::describe(velum::OsError{failed}));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::unexpected(velum::describe(velum::OsError{errno}));
        }
    }
    return {};
}

} // namespace

std::expected<void, std::string> open_external(std::string_view url) {
    const auto parsed = velum::url::parse(url);
    if (!parsed) {
        return std::unexpected(std::string(INVALID_URL));
    }
    if (parsed->scheme() != "https" && parsed->scheme() != "http") {
        return std::unexpected(std::string(NOT_A_WEB_URL));
    }
    return run_opener(std::string(parsed->href()));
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
    if (auto opened = open_external(*url); !opened) {
        request.resolver.reject(std::move(opened.error()));
    } else {
        request.resolver.resolve(nullptr);
    }
    return true;
}

} // namespace mirvex

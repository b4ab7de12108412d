#include "src/page_commands.hpp"

#include "app/os_error.hpp"
#include "url/url.hpp"

#include <array>
#include <cerrno>
#include <charconv>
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

// A double as the shortest text that reads back to it, laid out the way velum's argument
// reading has always shown floating-point numbers: plain up to 16 integer digits, otherwise
// with an exponent ("1e21", "1.5e-7").
std::string float_text(double value) {
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
    std::string_view text(buffer.data(), written.ptr);
    std::string out;
    if (text.starts_with('-')) {
        out += '-';
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string digits(text.substr(0, e));
    std::erase(digits, '.');
    int exponent = 0;
    std::string_view power = text.substr(e + 1);
    if (power.starts_with('+')) {
        power.remove_prefix(1);
    }
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    const int length = static_cast<int>(digits.size());
    // The position of the decimal point after the first digit's place.
    const int point = exponent + 1;
    if (point >= length && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(point - 1);
    }
    return out;
}

std::string found_kind(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
        return "floating point `" + float_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::array:
        return "sequence";
    case nlohmann::json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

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

std::expected<std::string, std::string> string_argument(const velum::Invoke& request,
                                                        std::string_view key) {
    const std::string prefix =
        "invalid args `" + std::string(key) + "` for command `" + request.command + "`: ";
    const auto* body = std::get_if<nlohmann::json>(&request.body);
    if (body == nullptr) {
        return std::unexpected(prefix + "command " + request.command +
                               " expected a value for key " + std::string(key) +
                               " but the IPC call used a bytes payload");
    }
    const auto found = body->is_object() ? body->find(key) : body->end();
    if (!body->is_object() || found == body->end()) {
        return std::unexpected(prefix + "command " + request.command + " missing required key " +
                               std::string(key));
    }
    if (!found->is_string()) {
        return std::unexpected(prefix + "invalid type: " + found_kind(*found) +
                               ", expected a string");
    }
    return found->get<std::string>();
}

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
    auto url = string_argument(request, URL_KEY);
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

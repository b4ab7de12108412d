#pragma once
// A page command as the framework hands it to a component or to the page-command handler: the
// command's name, its arguments, and the resolver that settles the page's promise.
#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velum {

// Arguments as a JSON value, or a raw byte payload.
using InvokeBody = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// What the page receives: a value to resolve with, or a text to reject with.
using InvokeResponse = std::expected<nlohmann::json, std::string>;

// Answers a page command once; later answers are dropped.
class Resolver {
public:
    explicit Resolver(std::function<void(InvokeResponse)> respond) : respond_(std::move(respond)) {}

    void resolve(nlohmann::json value) { respond(std::move(value)); }
    void reject(std::string text) { respond(std::unexpected(std::move(text))); }

private:
    void respond(InvokeResponse response) {
        if (auto respond = std::exchange(respond_, nullptr)) {
            respond(std::move(response));
        }
    }

    std::function<void(InvokeResponse)> respond_;
};

struct Invoke {
    std::string command;
    InvokeBody body;
    Resolver resolver;
    // Where the request came from: the labels of the requesting window and web view.
    std::string window_label;
    std::string webview_label;
};

// Takes the page commands that name no component; returns whether it took the request.
using InvokeHandler = std::function<bool(Invoke&)>;

} // namespace velum

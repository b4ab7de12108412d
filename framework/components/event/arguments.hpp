#pragma once
// The arguments of the event component's commands, read from what a page sent.
#include "app/page_delivery.hpp"

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velum::event {

enum class ArgumentError : std::uint8_t {
    not_an_object,
    no_event_name,
    invalid_event_name,
    invalid_target,
    invalid_handler,
    invalid_event_id,
};

std::string_view describe(ArgumentError error) noexcept;

struct ListenArguments {
    std::string event;
    // Nothing: any target.
    std::optional<std::string> target;
    CallbackId handler;
};

struct UnlistenArguments {
    std::string event;
    std::uint64_t event_id;
};

struct EmitArguments {
    std::string event;
    // Nothing: to every listener.
    std::optional<std::string> target;
    nlohmann::json payload;
};

// A target is absent, null, a label, {kind: "Any"} or {kind, label}.
std::expected<ListenArguments, ArgumentError> read_listen(const nlohmann::json& args);
std::expected<UnlistenArguments, ArgumentError> read_unlisten(const nlohmann::json& args);
std::expected<EmitArguments, ArgumentError> read_emit(const nlohmann::json& args);
// emit_to's target is required; {kind: "Any"} addresses every listener, like emit.
std::expected<EmitArguments, ArgumentError> read_emit_to(const nlohmann::json& args);

} // namespace velum::event

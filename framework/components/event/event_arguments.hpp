#pragma once
// The arguments of the event component's commands, read from what a page sent.
#include "app/arguments.hpp"
#include "app/page_delivery.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velum::event {

using arguments::Read;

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

// A target is absent, null, a label, {kind: "Any"} or {kind, label}. An event name that no event
// may have is refused with the event bus's own text.
Read<ListenArguments> read_listen(const arguments::Source& from);
Read<UnlistenArguments> read_unlisten(const arguments::Source& from);
Read<EmitArguments> read_emit(const arguments::Source& from);
// emit_to's target is required; {kind: "Any"} addresses every listener, like emit.
Read<EmitArguments> read_emit_to(const arguments::Source& from);

} // namespace velum::event

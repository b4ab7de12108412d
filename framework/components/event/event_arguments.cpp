/*
 * Turns what a page sent into the argument structs of the event commands. Each reader checks its
 * fields in a fixed order and returns the first error it meets. Targets are reduced to an optional
 * label, where no label means every listener. An explicit null counts the same as an absent
 * target, except in emit_to.
 */
#include "components/event/event_arguments.hpp"

#include "app/events.hpp"

namespace velum::event {
namespace {

// Names the accepted forms in wrong-type and wrong-value messages.
constexpr std::string_view TARGET = "a label, {kind: \"Any\"} or {kind, label}";

Read<std::string> read_event(const arguments::Source& from) {
    auto name = arguments::string(from, "event");
    // A missing or non-string name fails inside arguments::string, and that error is passed on
    // unchanged.
    if (name && !is_valid_event_name(*name)) {
        return std::unexpected(std::string(describe(EventError::invalid_name)));
    }
    return name;
}

using Target = std::optional<std::string>;

// Examples: "main" gives "main"; {kind: "Window", label: "main"} gives "main"; {kind: "Any",
// label: "x"} gives no label, because "Any" is checked before any label; 5 is a wrong type;
// {label: "main"} with no string kind is a wrong value.
Read<Target> read_target(const arguments::Source& from, const nlohmann::json& target) {
    if (target.is_null()) {
        return std::nullopt;
    }
    if (target.is_string()) {
        return target.get<std::string>();
    }
    if (!target.is_object()) {
        return std::unexpected(arguments::wrong_type(from, "target", target, TARGET));
    }
    const auto kind = target.find("kind");
    if (kind != target.end() && kind->is_string()) {
        if (kind->get<std::string_view>() == "Any") {
            return std::nullopt;
        }
        if (const auto label = target.find("label"); label != target.end() && label->is_string()) {
            return label->get<std::string>();
        }
    }
    return std::unexpected(arguments::wrong_value(from, "target", target, TARGET));
}

Read<Target> optional_target(const arguments::Source& from) {
    const auto target = arguments::optional_value(from, "target");
    if (!target) {
        return std::unexpected(target.error());
    }
    // An absent key comes back as a null pointer and means any target; a JSON null also means any
    // target, through read_target.
    return *target == nullptr ? Target() : read_target(from, **target);
}

} // namespace

Read<ListenArguments> read_listen(const arguments::Source& from) {
    auto event = read_event(from);
    if (!event) {
        return std::unexpected(std::move(event.error()));
    }
    auto target = optional_target(from);
    if (!target) {
        return std::unexpected(std::move(target.error()));
    }
    const auto handler = arguments::callback(from, "handler");
    if (!handler) {
        return std::unexpected(handler.error());
    }
    return ListenArguments{std::move(*event), std::move(*target), *handler};
}

Read<UnlistenArguments> read_unlisten(const arguments::Source& from) {
    auto event = read_event(from);
    if (!event) {
        return std::unexpected(std::move(event.error()));
    }
    // The upper bound is UINT64_MAX, so any unsigned 64-bit id is accepted.
    const auto id = arguments::unsigned_integer(from, "eventId", UINT64_MAX);
    if (!id) {
        return std::unexpected(id.error());
    }
    return UnlistenArguments{std::move(*event), *id};
}

Read<EmitArguments> read_emit(const arguments::Source& from) {
    auto event = read_event(from);
    if (!event) {
        return std::unexpected(std::move(event.error()));
    }
    const auto payload = arguments::optional_value(from, "payload");
    if (!payload) {
        return std::unexpected(payload.error());
    }
    // A plain emit never has a target. An absent payload becomes a default JSON value, which is
    // null.
    return EmitArguments{std::move(*event), std::nullopt,
                         *payload == nullptr ? nlohmann::json() : **payload};
}

Read<EmitArguments> read_emit_to(const arguments::Source& from) {
    // The event and payload are read first, so their errors are reported before any target error.
    auto emit = read_emit(from);
    if (!emit) {
        return emit;
    }
    const auto target = arguments::value(from, "target");
    if (!target) {
        return std::unexpected(target.error());
    }
    // Unlike listen, emit_to refuses an explicit null as a wrong type.
    if ((*target)->is_null()) {
        return std::unexpected(arguments::wrong_type(from, "target", **target, TARGET));
    }
    auto read = read_target(from, **target);
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    emit->target = std::move(*read);
    return emit;
}

} // namespace velum::event

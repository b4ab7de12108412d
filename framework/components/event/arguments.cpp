/*
 * Turns the JSON arguments of the event commands listen, unlisten, emit and emit_to into typed
 * structs, or into the first ArgumentError met. Every reader starts with read_event, which also
 * checks that the arguments are an object. The other members are then read through member, which
 * answers a missing member with a shared null, so absent and null are handled alike. read_target
 * holds the target rules shared by listen and emit_to.
 */
#include "components/event/arguments.hpp"

#include "app/events.hpp"

namespace velum::event {
namespace {

std::expected<std::string, ArgumentError> read_event(const nlohmann::json& args) {
    if (!args.is_object()) {
        return std::unexpected(ArgumentError::not_an_object);
    }
    const auto found = args.find("event");
    if (found == args.end() || !found->is_string()) {
        return std::unexpected(ArgumentError::no_event_name);
    }
    std::string name = found->get<std::string>();
    // is_valid_event_name decides; a rejected name is reported as invalid_event_name, whose text
    // describe borrows from EventError.
    if (!is_valid_event_name(name)) {
        return std::unexpected(ArgumentError::invalid_event_name);
    }
    return name;
}

using Target = std::optional<std::string>;

// Maps a target to a label, or to nothing for any target. Null or {kind:"Any"} give nothing;
// "main" or {kind:"X", label:"main"} give "main". A number, an array, a non-string kind, or a kind
// other than "Any" without a string label gives invalid_target.
std::expected<Target, ArgumentError> read_target(const nlohmann::json& target) {
    if (target.is_null()) {
        return std::nullopt;
    }
    if (target.is_string()) {
        return target.get<std::string>();
    }
    if (!target.is_object()) {
        return std::unexpected(ArgumentError::invalid_target);
    }
    const auto kind = target.find("kind");
    if (kind == target.end() || !kind->is_string()) {
        return std::unexpected(ArgumentError::invalid_target);
    }
    // With kind "Any", any label present is ignored, and kinds other than "Any" are not checked
    // further.
    if (kind->get<std::string_view>() == "Any") {
        return std::nullopt;
    }
    const auto label = target.find("label");
    if (label == target.end() || !label->is_string()) {
        return std::unexpected(ArgumentError::invalid_target);
    }
    return label->get<std::string>();
}

const nlohmann::json& member(const nlohmann::json& args, const char* name) {
    // Default-constructed, so it is null; being static, the returned reference outlives the call.
    // Callers reach here only after read_event has checked that args is an object.
    static const nlohmann::json absent;
    const auto found = args.find(name);
    return found == args.end() ? absent : *found;
}

} // namespace

std::string_view describe(ArgumentError error) noexcept {
    switch (error) {
    case ArgumentError::not_an_object:
        return "the arguments are not a JSON object";
    case ArgumentError::no_event_name:
        return "the argument `event` is missing or not a string";
    case ArgumentError::invalid_event_name:
        return describe(EventError::invalid_name);
    case ArgumentError::invalid_target:
        return "the argument `target` is neither a label, {kind: \"Any\"} nor {kind, label}";
    case ArgumentError::invalid_handler:
        return "the argument `handler` is not a callback id";
    case ArgumentError::invalid_event_id:
        return "the argument `eventId` is not a listener id";
    }
    // Reached only for a value outside the enumerators.
    return "invalid arguments";
}

std::expected<ListenArguments, ArgumentError> read_listen(const nlohmann::json& args) {
    auto event = read_event(args);
    if (!event) {
        return std::unexpected(event.error());
    }
    auto target = read_target(member(args, "target"));
    if (!target) {
        return std::unexpected(target.error());
    }
    // read_callback_id's own error is dropped; every rejection becomes invalid_handler.
    const auto handler = read_callback_id(member(args, "handler"));
    if (!handler) {
        return std::unexpected(ArgumentError::invalid_handler);
    }
    return ListenArguments{std::move(*event), std::move(*target), *handler};
}

std::expected<UnlistenArguments, ArgumentError> read_unlisten(const nlohmann::json& args) {
    auto event = read_event(args);
    if (!event) {
        return std::unexpected(event.error());
    }
    const nlohmann::json& id = member(args, "eventId");
    // Only an unsigned JSON integer passes: 7 parsed from text does, while -1, 7.0 or "7" give
    // invalid_event_id.
    if (!id.is_number_unsigned()) {
        return std::unexpected(ArgumentError::invalid_event_id);
    }
    return UnlistenArguments{std::move(*event), id.get<std::uint64_t>()};
}

std::expected<EmitArguments, ArgumentError> read_emit(const nlohmann::json& args) {
    auto event = read_event(args);
    if (!event) {
        return std::unexpected(event.error());
    }
    // A missing payload is copied as null, and the target stays empty, so the event goes to every
    // listener.
    return EmitArguments{std::move(*event), std::nullopt, member(args, "payload")};
}

std::expected<EmitArguments, ArgumentError> read_emit_to(const nlohmann::json& args) {
    auto emit = read_emit(args);
    if (!emit) {
        return emit;
    }
    const nlohmann::json& target = member(args, "target");
    // Here a missing or null target is an error, unlike in read_listen, where it means any target.
    if (target.is_null()) {
        return std::unexpected(ArgumentError::invalid_target);
    }
    auto read = read_target(target);
    if (!read) {
        return std::unexpected(read.error());
    }
    emit->target = std::move(*read);
    return emit;
}

} // namespace velum::event

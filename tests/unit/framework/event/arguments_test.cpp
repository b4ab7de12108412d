// What the event component reads from a page's arguments, and the texts it refuses with.
#include "components/event/arguments.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using velum::event::ArgumentError;

// An argument text, plus either the target label expected on success (nullopt for no particular
// target) or the error that read_listen must refuse it with.
struct ListenCase {
    const char* args;
    std::optional<std::string> target;
    std::optional<ArgumentError> error;
};

class ListenArguments : public testing::TestWithParam<ListenCase> {};

// Every accepted case uses the same event name and handler 7, so only the target differs between
// them.
TEST_P(ListenArguments, AreReadOrRefused) {
    const auto& c = GetParam();
    const auto read = velum::event::read_listen(json::parse(c.args));
    // An expected error means the result must be empty and hold exactly that error; the success
    // checks are then skipped.
    if (c.error) {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), *c.error);
        return;
    }
    // If the case is refused unexpectedly, the failure message prints the error's description.
    ASSERT_TRUE(read) << velum::event::describe(read.error());
    EXPECT_EQ(read->event, "deep-link://new-url");
    EXPECT_EQ(read->target, c.target);
    EXPECT_EQ(read->handler, velum::CallbackId{7});
}

// A missing target and {kind: Any} both read as no target, a string is a label, and {kind:
// WebviewWindow, label} yields its label. The handler must be a positive integer: 0, -7,
// 4294967296 (one past the largest 32-bit unsigned value), 7.5 and the string "7" are refused. A
// non-string event gives no_event_name, while an empty name, a space or a dot gives
// invalid_event_name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListenArguments,
    testing::Values(
        ListenCase{R"({"event":"deep-link://new-url","handler":7})", std::nullopt, std::nullopt},
        ListenCase{R"({"event":"deep-link://new-url","target":{"kind":"Any"},"handler":7})",
                   std::nullopt, std::nullopt},
        ListenCase{R"({"event":"deep-link://new-url","target":"main","handler":7})", "main",
                   std::nullopt},
        ListenCase{
            R"({"event":"deep-link://new-url","target":{"kind":"WebviewWindow","label":"w"},"handler":7})",
            "w", std::nullopt},
        ListenCase{R"([1])", std::nullopt, ArgumentError::not_an_object},
        ListenCase{R"({"handler":7})", std::nullopt, ArgumentError::no_event_name},
        ListenCase{R"({"event":5,"handler":7})", std::nullopt, ArgumentError::no_event_name},
        ListenCase{R"({"event":"","handler":7})", std::nullopt, ArgumentError::invalid_event_name},
        ListenCase{R"({"event":"a b","handler":7})", std::nullopt,
                   ArgumentError::invalid_event_name},
        ListenCase{R"({"event":"a.b","handler":7})", std::nullopt,
                   ArgumentError::invalid_event_name},
        ListenCase{R"({"event":"deep-link://new-url","target":{"kind":"Window"},"handler":7})",
                   std::nullopt, ArgumentError::invalid_target},
        ListenCase{R"({"event":"deep-link://new-url","target":3,"handler":7})", std::nullopt,
                   ArgumentError::invalid_target},
        ListenCase{R"({"event":"deep-link://new-url"})", std::nullopt,
                   ArgumentError::invalid_handler},
        ListenCase{R"({"event":"deep-link://new-url","handler":0})", std::nullopt,
                   ArgumentError::invalid_handler},
        ListenCase{R"({"event":"deep-link://new-url","handler":-7})", std::nullopt,
                   ArgumentError::invalid_handler},
        ListenCase{R"({"event":"deep-link://new-url","handler":4294967296})", std::nullopt,
                   ArgumentError::invalid_handler},
        ListenCase{R"({"event":"deep-link://new-url","handler":7.5})", std::nullopt,
                   ArgumentError::invalid_handler},
        ListenCase{R"({"event":"deep-link://new-url","handler":"7"})", std::nullopt,
                   ArgumentError::invalid_handler}));

// read_emit takes any JSON payload and treats a missing one as null. read_emit_to, unlike
// read_listen, refuses a missing target; {kind: Any} is accepted but reads as no target.
TEST(EventArguments, EmitCarriesAnyPayloadAndEmitToNeedsATarget) {
    const auto emit = velum::event::read_emit(json::parse(R"({"event":"e","payload":[1,"a"]})"));
    ASSERT_TRUE(emit);
    EXPECT_EQ(emit->payload, json::parse(R"([1,"a"])"));
    EXPECT_FALSE(emit->target);
    const auto no_payload = velum::event::read_emit(json::parse(R"({"event":"e"})"));
    ASSERT_TRUE(no_payload);
    EXPECT_TRUE(no_payload->payload.is_null());

    const auto to = velum::event::read_emit_to(json::parse(R"({"event":"e","target":"main"})"));
    ASSERT_TRUE(to);
    EXPECT_EQ(to->target, "main");
    const auto to_any =
        velum::event::read_emit_to(json::parse(R"({"event":"e","target":{"kind":"Any"}})"));
    ASSERT_TRUE(to_any);
    EXPECT_FALSE(to_any->target);
    const auto untargeted = velum::event::read_emit_to(json::parse(R"({"event":"e"})"));
    ASSERT_FALSE(untargeted);
    EXPECT_EQ(velum::event::describe(untargeted.error()),
              R"(the argument `target` is neither a label, {kind: "Any"} nor {kind, label})");
}

// A negative eventId is refused, as a negative handler is in read_listen.
TEST(EventArguments, UnlistenNeedsAListenerId) {
    const auto read = velum::event::read_unlisten(json::parse(R"({"event":"e","eventId":3})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->event_id, 3u);
    const auto refused = velum::event::read_unlisten(json::parse(R"({"event":"e","eventId":-3})"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(velum::event::describe(refused.error()),
              "the argument `eventId` is not a listener id");
    EXPECT_EQ(velum::event::describe(ArgumentError::invalid_event_name),
              "event names may hold only letters, digits, `-`, `/`, `:` and `_`");
}

} // namespace

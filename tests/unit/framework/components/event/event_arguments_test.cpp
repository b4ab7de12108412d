// What the event component reads from a page's arguments, and the texts it refuses with.
#include "components/event/event_arguments.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Builds an invocation whose resolver throws away any answer, since only the argument readers are
// under test.
velum::Invoke request(std::string command, velum::InvokeBody body) {
    return velum::Invoke{std::move(command), std::move(body),
                         velum::Resolver([](velum::InvokeResponse) {}), "main", "main"};
}

// One listen request and what reading it should give; `target` stays nullopt for every form that
// means any web view.
struct ListenCase {
    const char* args;
    std::optional<std::string> target;
    // Empty when the arguments are read.
    std::string error;
};

class ListenArguments : public testing::TestWithParam<ListenCase> {};

TEST_P(ListenArguments, AreReadOrRefused) {
    const auto& c = GetParam();
    const auto read = velum::event::read_listen(request("listen", json::parse(c.args)));
    if (!c.error.empty()) {
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.error);
        return;
    }
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->event, "deep-link://new-url");
    EXPECT_EQ(read->target, c.target);
    EXPECT_EQ(read->handler, velum::CallbackId{7});
}

// Each failure text starts with a prefix naming the argument and the command; the constants below
// are joined with it to build the expected texts.
constexpr const char* EVENT = "invalid args `event` for command `listen`: ";
constexpr const char* TARGET = "invalid args `target` for command `listen`: ";
constexpr const char* HANDLER = "invalid args `handler` for command `listen`: ";
// A handler is a callback id, so zero and anything above 2^32 - 1 are refused.
constexpr const char* CALLBACK_ID = ", expected an integer from 1 to 4294967295";
constexpr const char* TARGET_FORMS = R"(, expected a label, {kind: "Any"} or {kind, label})";
constexpr const char* NAME_RULE =
    "event names may hold only letters, digits, `-`, `/`, `:` and `_`";

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenArguments,
    testing::Values(
        ListenCase{R"({"event":"deep-link://new-url","handler":7})", std::nullopt, ""},
        ListenCase{R"({"event":"deep-link://new-url","target":{"kind":"Any"},"handler":7})",
                   std::nullopt, ""},
        ListenCase{R"({"event":"deep-link://new-url","target":null,"handler":7})", std::nullopt,
                   ""},
        ListenCase{R"({"event":"deep-link://new-url","target":"main","handler":7})", "main", ""},
        ListenCase{
            R"({"event":"deep-link://new-url","target":{"kind":"WebviewWindow","label":"w"},"handler":7})",
            "w", ""},
        ListenCase{R"([1])", std::nullopt,
                   std::string(EVENT) + "command listen missing required key event"},
        ListenCase{R"({"handler":7})", std::nullopt,
                   std::string(EVENT) + "command listen missing required key event"},
        ListenCase{R"({"event":5,"handler":7})", std::nullopt,
                   std::string(EVENT) + "invalid type: integer `5`, expected a string"},
        ListenCase{R"({"event":"","handler":7})", std::nullopt, NAME_RULE},
        ListenCase{R"({"event":"a b","handler":7})", std::nullopt, NAME_RULE},
        ListenCase{R"({"event":"a.b","handler":7})", std::nullopt, NAME_RULE},
        ListenCase{R"({"event":"deep-link://new-url","target":{"kind":"Window"},"handler":7})",
                   std::nullopt, std::string(TARGET) + "invalid value: map" + TARGET_FORMS},
        ListenCase{R"({"event":"deep-link://new-url","target":3,"handler":7})", std::nullopt,
                   std::string(TARGET) + "invalid type: integer `3`" + TARGET_FORMS},
        ListenCase{R"({"event":"deep-link://new-url"})", std::nullopt,
                   std::string(HANDLER) + "command listen missing required key handler"},
        ListenCase{R"({"event":"deep-link://new-url","handler":0})", std::nullopt,
                   std::string(HANDLER) + "invalid value: integer `0`" + CALLBACK_ID},
        ListenCase{R"({"event":"deep-link://new-url","handler":-7})", std::nullopt,
                   std::string(HANDLER) + "invalid value: integer `-7`" + CALLBACK_ID},
        ListenCase{R"({"event":"deep-link://new-url","handler":4294967296})", std::nullopt,
                   std::string(HANDLER) + "invalid value: integer `4294967296`" + CALLBACK_ID},
        ListenCase{R"({"event":"deep-link://new-url","handler":7.5})", std::nullopt,
                   std::string(HANDLER) + "invalid type: floating point `7.5`" + CALLBACK_ID},
        ListenCase{R"({"event":"deep-link://new-url","handler":"7"})", std::nullopt,
                   std::string(HANDLER) + "invalid type: string \"7\"" + CALLBACK_ID}));

TEST(EventArguments, EmitCarriesAnyPayloadAndEmitToNeedsATarget) {
    const auto emit =
        velum::event::read_emit(request("emit", json::parse(R"({"event":"e","payload":[1,"a"]})")));
    ASSERT_TRUE(emit);
    EXPECT_EQ(emit->payload, json::parse(R"([1,"a"])"));
    EXPECT_FALSE(emit->target);
    const auto no_payload =
        velum::event::read_emit(request("emit", json::parse(R"({"event":"e"})")));
    ASSERT_TRUE(no_payload);
    // A missing payload reads as JSON null rather than as a failure.
    EXPECT_TRUE(no_payload->payload.is_null());

    const auto to = velum::event::read_emit_to(
        request("emit_to", json::parse(R"({"event":"e","target":"main"})")));
    ASSERT_TRUE(to);
    EXPECT_EQ(to->target, "main");
    const auto to_any = velum::event::read_emit_to(
        request("emit_to", json::parse(R"({"event":"e","target":{"kind":"Any"}})")));
    ASSERT_TRUE(to_any);
    // For emit_to, `{kind: "Any"}` reads as no target, yet leaving the target out or passing null
    // is refused.
    EXPECT_FALSE(to_any->target);
    const auto untargeted =
        velum::event::read_emit_to(request("emit_to", json::parse(R"({"event":"e"})")));
    ASSERT_FALSE(untargeted);
    EXPECT_EQ(untargeted.error(), "invalid args `target` for command `emit_to`: command emit_to "
                                  "missing required key target");
    const auto null_target = velum::event::read_emit_to(
        request("emit_to", json::parse(R"({"event":"e","target":null})")));
    ASSERT_FALSE(null_target);
    EXPECT_EQ(null_target.error(), std::string("invalid args `target` for command `emit_to`: "
                                               "invalid type: null") +
                                       TARGET_FORMS);
}

TEST(EventArguments, UnlistenNeedsAListenerIdAndNoCommandReadsRawBytes) {
    const auto read = velum::event::read_unlisten(
        request("unlisten", json::parse(R"({"event":"e","eventId":3})")));
    ASSERT_TRUE(read);
    // An eventId of 0 is allowed; the range runs over every unsigned 64-bit value, from 0 to
    // 18446744073709551615.
    EXPECT_EQ(read->event_id, 3u);
    const auto refused = velum::event::read_unlisten(
        request("unlisten", json::parse(R"({"event":"e","eventId":-3})")));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "invalid args `eventId` for command `unlisten`: invalid value: "
                               "integer `-3`, expected an integer from 0 to 18446744073709551615");
    // A raw byte payload in place of a JSON map is refused at the first key read, `event`.
    const auto bytes = velum::event::read_emit(request("emit", std::vector<std::uint8_t>{1}));
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), "invalid args `event` for command `emit`: command emit expected a "
                             "value for key event but the IPC call used a bytes payload");
}

} // namespace

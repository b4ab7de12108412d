/*
 * Exercises the event bus. Listeners registered for a name run synchronously on the thread that
 * emits it, in the order they subscribed. An emit succeeds only for names made of allowed
 * characters. Listeners may also change the subscriptions and emit again while they are being
 * called.
 */
#include "app/events.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace {

TEST(EventBus, RunsListenersOfTheNameOnTheEmittingThreadInOrderOfSubscribing) {
    velum::EventBus bus;
    std::vector<std::string> calls;
    std::thread::id ran_on;
    bus.listen("deep-link://new-url", [&](const velum::Event& event) {
        ran_on = std::this_thread::get_id();
        calls.push_back("first " + std::string(event.payload));
    });
    bus.listen("other", [&](const velum::Event&) { calls.push_back("other"); });
    bus.listen("deep-link://new-url", [&](const velum::Event& event) {
        calls.push_back("second " + std::string(event.name));
    });

    std::thread::id emitter;
    std::thread([&] {
        emitter = std::this_thread::get_id();
        // The emit has returned only after every listener ran.
        ASSERT_TRUE(bus.emit("deep-link://new-url", nlohmann::json::array({"mirvex://auth"})));
        EXPECT_EQ(calls.size(), 2u);
    }).join();

    EXPECT_EQ(ran_on, emitter);
    EXPECT_EQ(calls, (std::vector<std::string>{"first [\"mirvex://auth\"]",
                                               "second deep-link://new-url"}));
}

// Letters, digits and the characters - _ : / pass; empty names, spaces, non-ASCII letters, dots
// and asterisks are refused.
TEST(EventBus, RefusesNamesOutsideTheAllowedCharacters) {
    const std::vector<std::pair<std::string, bool>> names = {
        {"deep-link://new-url", true},
        {"a_b:C/9-", true},
        {"", false},
        {"new url", false},
        {"ü", false},
        {"a.b", false},
        {"a*", false},
    };
    for (const auto& [name, valid] : names) {
        velum::EventBus bus;
        int calls = 0;
        // Only the emit's result is checked; for a refused name the listener never runs.
        bus.listen(name, [&](const velum::Event&) { ++calls; });
        const auto emitted = bus.emit(name, nullptr);
        EXPECT_EQ(emitted.has_value(), valid) << name;
        EXPECT_EQ(calls, valid ? 1 : 0) << name;
        if (!valid) {
            EXPECT_EQ(emitted.error(), velum::EventError::invalid_name);
        }
    }
}

TEST(EventBus, ListenersMaySubscribeUnsubscribeAndEmitFromInsideAListener) {
    velum::EventBus bus;
    std::vector<std::string> calls;
    velum::ListenerId self{};
    self = bus.listen("outer", [&](const velum::Event&) {
        calls.push_back("outer");
        // The listener removes itself during its own call, so the second emit of "outer" finds no
        // listener, yet it still succeeds.
        bus.unlisten(self);
        bus.listen("inner", [&](const velum::Event&) { calls.push_back("inner"); });
        // The nested emit runs the new inner listener before the outer call returns.
        ASSERT_TRUE(bus.emit("inner", 1));
    });
    ASSERT_TRUE(bus.emit("outer", 1));
    ASSERT_TRUE(bus.emit("outer", 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

} // namespace

// Page listeners per web view: who hears an emit and an emit_to, and who may remove a listener.
#include "app/channel_queue.hpp"
#include "app/page_listeners.hpp"

#include <gtest/gtest.h>

namespace {

using velum::CallbackId;
using velum::detail::PageListeners;

// Reduces listeners to their event ids, in the order `hearing` returns them.
std::vector<std::uint64_t> ids(const std::vector<velum::detail::PageListener>& listeners) {
    std::vector<std::uint64_t> found;
    found.reserve(listeners.size());
    for (const auto& listener : listeners) {
        found.push_back(listener.event_id);
    }
    return found;
}

// Four listeners, made in this order: three for "e" (main for any web view, main naming "other",
// other for any) and one for "f" held by main.
class PageListenersTest : public testing::Test {
protected:
    void SetUp() override {
        main_any_ = listeners_.listen("main", "e", std::nullopt, CallbackId{1});
        main_for_other_ = listeners_.listen("main", "e", "other", CallbackId{2});
        other_any_ = listeners_.listen("other", "e", std::nullopt, CallbackId{3});
        main_else_ = listeners_.listen("main", "f", std::nullopt, CallbackId{4});
    }

    PageListeners listeners_;
    std::uint64_t main_any_ = 0;
    std::uint64_t main_for_other_ = 0;
    std::uint64_t other_any_ = 0;
    std::uint64_t main_else_ = 0;
};

TEST_F(PageListenersTest, AnEmitReachesEveryListenerOfItsNameInTheOrderOfListening) {
    EXPECT_EQ(ids(listeners_.hearing("e", std::nullopt)),
              (std::vector{main_any_, main_for_other_, other_any_}));
    EXPECT_EQ(ids(listeners_.hearing("f", std::nullopt)), (std::vector{main_else_}));
    // Names are matched exactly, so "E" does not reach the listeners of "e".
    EXPECT_TRUE(listeners_.hearing("E", std::nullopt).empty());
}

TEST_F(PageListenersTest, AnEmitToReachesTheTargetsOwnAndThoseThatNameIt) {
    // An emit_to "other" reaches listeners made in "other" that name no target, and listeners
    // anywhere that name "other"; main_for_other_ is made in main but still hears it.
    EXPECT_EQ(ids(listeners_.hearing("e", "other")), (std::vector{main_for_other_, other_any_}));
    // main_for_other_ lives in main but names "other", so an emit_to "main" leaves it out.
    EXPECT_EQ(ids(listeners_.hearing("e", "main")), (std::vector{main_any_}));
    EXPECT_TRUE(listeners_.hearing("e", "third").empty());
}

TEST_F(PageListenersTest, OnlyTheWebViewThatListenedRemovesItsListener) {
    // A web view other than the one that listened, and the right web view with the wrong event
    // name, both leave the listener in place.
    listeners_.unlisten("other", "e", main_any_);
    listeners_.unlisten("main", "f", main_any_);
    EXPECT_EQ(ids(listeners_.hearing("e", "main")), (std::vector{main_any_}));
    listeners_.unlisten("main", "e", main_any_);
    EXPECT_TRUE(listeners_.hearing("e", "main").empty());
    // forget takes a web view and an event id but no event name.
    listeners_.forget("other", other_any_);
    EXPECT_EQ(ids(listeners_.hearing("e", std::nullopt)), (std::vector{main_for_other_}));
}

TEST(ChannelQueueTest, HandsAMessageOutOnceAndOnlyToItsWebView) {
    velum::detail::ChannelQueue queue;
    const auto first = queue.put("main", nlohmann::json{{"n", 1}});
    const auto second = queue.put("main", nlohmann::json{{"n", 2}});
    EXPECT_NE(first, second);
    // A message is handed only to the web view it was put for, and each take removes it, so a
    // second take of `second` gives nothing.
    EXPECT_FALSE(queue.take("other", first));
    EXPECT_EQ(queue.take("main", second), (nlohmann::json{{"n", 2}}));
    EXPECT_FALSE(queue.take("main", second));
    EXPECT_EQ(queue.take("main", first), (nlohmann::json{{"n", 1}}));
}

} // namespace

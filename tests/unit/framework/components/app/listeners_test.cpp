/*
 * Tests the Listeners registry on its own. add records a web view, event and handler, remove
 * succeeds only for that exact triple, and any other triple gets an error text naming the handler
 * and the event. forget drops every registration of one web view. A duplicate add is kept once,
 * and forgetting a web view never seen does nothing.
 */
#include "components/app/listeners.hpp"

#include <gtest/gtest.h>

namespace {

using velum::app::Listeners;

// The text names no web view, so the same text serves a miss from any web view.
constexpr std::string_view UNKNOWN = "no listener 7 is registered for the app event `resumed`";

TEST(AppListeners, RemovesOnlyWhatTheSameWebViewRegisteredForTheSameEvent) {
    Listeners listeners;
    listeners.add("main", "resumed", 7);
    listeners.add("main", "resumed", 7);
    listeners.add("main", "paused", 8);

    EXPECT_EQ(listeners.remove("other", "resumed", 7).error(), UNKNOWN);
    EXPECT_EQ(listeners.remove("main", "paused", 7).error(),
              "no listener 7 is registered for the app event `paused`");
    EXPECT_TRUE(listeners.remove("main", "resumed", 7));
    // Registered twice, kept once.
    EXPECT_EQ(listeners.remove("main", "resumed", 7).error(), UNKNOWN);
    EXPECT_TRUE(listeners.remove("main", "paused", 8));
}

TEST(AppListeners, ForgettingAWebViewEndsAllItsRegistrationsAndNoOthers) {
    Listeners listeners;
    listeners.add("main", "resumed", 7);
    listeners.add("other", "resumed", 7);
    listeners.forget("main");
    listeners.forget("never-seen");
    EXPECT_EQ(listeners.remove("main", "resumed", 7).error(), UNKNOWN);
    EXPECT_TRUE(listeners.remove("other", "resumed", 7));
}

} // namespace

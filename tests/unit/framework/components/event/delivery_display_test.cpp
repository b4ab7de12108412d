// Native delivery to a real page: callbacks, channels and events between the application and a
// web view's page API, through the real bridge. Needs a display.
#include "app/page_delivery.hpp"
#include "js/page_scripts.hpp"
#include "support/display_app.hpp"

#include <array>
#include <atomic>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace {

// Each test gets a hidden "main" web view whose page already carries the page API script, so
// scripts can reach `__VELUM__` at once.
class DeliveryOnDisplay : public display_app::OnDisplay {
protected:
    void SetUp() override {
        OnDisplay::SetUp();
        // The base SetUp skips the test when there is no display; building a window then would
        // fail, so SetUp stops there.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(hidden_window("main"));
        load_page();
    }

    // Adds the page API to the global scripts, so every page loaded into the web view, including
    // one reloaded by load_page, gets `__VELUM__`.
    velum::Context context() override {
        velum::Context context = OnDisplay::context();
        context.global_api_scripts = global_api_;
        return context;
    }

    void load_page() {
        load_fresh_page();
        // Script results come back as JSON text, hence the quoted `"object"`; checking it here
        // makes every later test start on a page whose API is in place.
        ASSERT_EQ(run("return typeof __VELUM__"), "\"object\"");
    }

    std::string run(const std::string& body) { return run_script(body); }

    // What the page collected in `window.heard`, once it holds `count` entries.
    std::string heard(std::size_t count) {
        std::string found;
        iterate_until([&] {
            found = run("return window.heard");
            return nlohmann::json::parse(found).size() >= count;
        });
        return found;
    }

    std::array<std::string_view, 1> global_api_{velum::js::page_api_script};
};

TEST_F(DeliveryOnDisplay, ACallbackGetsItsPayloadIntactFromAnyThread) {
    const auto id = nlohmann::json::parse(run(R"js(
      window.heard = [];
      return __VELUM__.core.transformCallback((p) => heard.push(p));
    )js"));
    const auto callback = velum::read_callback_id(id);
    ASSERT_TRUE(callback);
    // The text mixes quotes, a closing script tag, a backslash, U+2028 and an apostrophe, each of
    // which can end or break a script literal if it is not escaped on the way into the page.
    const nlohmann::json payload = {{"text", "\"quoted\" </script> \\ \u2028 'x'"},
                                    {"__proto__", {{"own", true}}}};
    // Delivery runs on a second thread; the handle is copied into the lambda so the thread does
    // not depend on the fixture.
    std::thread([&, app = handle()] {
        velum::run_page_callback(app, "main", *callback, payload);
        velum::run_page_callback(app, "main", *callback, 2);
        // No web view is labelled "nowhere", so this third call reaches no page: heard ends with
        // exactly two entries, the second being 2.
        velum::run_page_callback(app, "nowhere", *callback, 3);
    }).join();
    heard(2);
    // A key named __proto__ stays an own property, as JSON.parse makes it.
    EXPECT_EQ(run(R"js(return [heard[0].text, Object.getPrototypeOf(heard[0]) === Object.prototype,
                               heard[0]["__proto__"].own, heard[1], heard.length])js"),
              nlohmann::json::array({payload["text"], true, true, 2, 2}).dump());
}

TEST_F(DeliveryOnDisplay, ChannelMessagesArriveInOrderAndLargeOnesAreFetched) {
    const auto id = velum::read_callback_id(nlohmann::json::parse(run(R"js(
      window.heard = [];
      return new __VELUM__.core.Channel((m) => heard.push(m)).id;
    )js")));
    ASSERT_TRUE(id);
    // One byte over the inline limit, so this message is not carried inline but kept for the page
    // to fetch.
    const std::string large(velum::detail::CHANNEL_INLINE_LIMIT + 1, 'x');
    std::thread([&, app = handle()] {
        const velum::PageChannel channel(app, "main", *id);
        channel.send("first");
        channel.send(large);
        // A copy on yet another thread keeps to the same order.
        std::thread([copy = channel] { copy.send(3); }).join();
    }).join();
    const auto got = nlohmann::json::parse(heard(3));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "first");
    EXPECT_EQ(got[1], large);
    EXPECT_EQ(got[2], 3);
    // The large one was handed out and is no longer kept.
    EXPECT_EQ(run(R"js(return __VELUM__.core.invoke("plugin:__VELUM_CHANNEL__|fetch", {id: 1})
                        .catch((e) => e))js"),
              "\"no channel message of that id waits for this web view\"");
}

TEST_F(DeliveryOnDisplay, AnApplicationEmitReachesPageListenersThenApplicationListeners) {
    std::atomic<int> app_heard = 0;
    handle().listen("deep-link://new-url", [&](const velum::Event&) { ++app_heard; });
    run(R"js(
      window.heard = [];
      await __VELUM__.event.listen("deep-link://new-url", (e) => heard.push([e.event, e.payload]));
    )js");
    std::thread([app = handle()] {
        EXPECT_TRUE(app.emit("deep-link://new-url", nlohmann::json::array({"mirvex://a/b"})));
        // A space is outside the allowed name characters, so emit refuses the name and returns
        // false.
        EXPECT_FALSE(app.emit("not valid", 1));
    }).join();
    // Read without waiting, so the application listener has already run by the time the emitting
    // thread was joined.
    EXPECT_EQ(app_heard.load(), 1);
    EXPECT_EQ(heard(1), R"([["deep-link://new-url",["mirvex://a/b"]]])");
}

TEST_F(DeliveryOnDisplay, APageEmitRunsApplicationListenersOffTheMainThread) {
    std::atomic<bool> off_main = false;
    std::string payload;
    std::atomic<bool> ran = false;
    handle().listen("deep-link://new-url", [&](const velum::Event& event) {
        off_main = !handle().on_main_thread();
        payload = event.payload;
        ran = true;
    });
    EXPECT_EQ(
        run(R"js(return await __VELUM__.event.emit("deep-link://new-url", ["mirvex://x/y"]))js"),
        "null");
    // Checked as soon as the page's emit resolves: the application listener has run by then, on a
    // thread that is not the main thread.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(off_main);
    EXPECT_EQ(payload, R"(["mirvex://x/y"])");
}

TEST_F(DeliveryOnDisplay, APageEmitWhoseApplicationListenerThrowsIsRejectedWithItsText) {
    handle().listen("page/throws",
                    [](const velum::Event&) { throw std::runtime_error("listener failed"); });
    // The text thrown by the application listener becomes the rejection value of the page's
    // promise.
    EXPECT_EQ(run(R"js(return await __VELUM__.event.emit("page/throws", 1).catch((e) => e))js"),
              "\"listener failed\"");
}

TEST_F(DeliveryOnDisplay, ListenersOfAPageThatHasGoneAreForgotten) {
    run(R"js(await __VELUM__.event.listen("page/gone", () => {}))js");
    ASSERT_EQ(handle().core()->page_listeners.hearing("page/gone", std::nullopt).size(), 1u);
    // Reloading the page leaves the old listener registered; the emit that follows is what brings
    // it to be forgotten, so the test polls until the list is empty.
    load_page();
    ASSERT_TRUE(handle().emit("page/gone", nullptr));
    EXPECT_TRUE(iterate_until([&] {
        return handle().core()->page_listeners.hearing("page/gone", std::nullopt).empty();
    }));
}

} // namespace

// Native delivery to a real page: callbacks, channels and events between the application and a
// web view's page API, through the real bridge. Needs a display.
#include "app/application.hpp"
#include "app/page_delivery.hpp"
#include "app/state.hpp"
#include "js/page_scripts.hpp"
#include "window/window_builder.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Each test builds a fresh application with one hidden window, main, whose pages carry the page
// API script, and tears it down afterwards. Tests are skipped when GTK cannot open a display.
class DeliveryOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) {
            GTEST_SKIP() << "no display";
        }
        // Data and cache homes point into a fresh temporary folder, so the web view's storage
        // stays out of the user's own folders; the Mesa shader cache is turned off.
        char folder[] = "/tmp/velum-delivery-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        velum::Context context;
        context.config.identifier = "app.test.velum";
        // global_api_ supplies the page API script, so every page the window loads exposes
        // __VELUM__, which load_page checks.
        context.global_api_scripts = global_api_;
        auto built = velum::Application::build(velum::Builder(), std::move(context));
        ASSERT_TRUE(built);
        // The application sits in an optional so TearDown can destroy it before removing the
        // folder; handle_ points into it and is cleared first.
        handle_ = &app_.emplace(std::move(*built)).handle();
        ASSERT_TRUE(velum::WindowBuilder(handle(), "main", *velum::url::parse("about:blank"))
                        .visible(false)
                        .build());
        load_page();
    }

    void TearDown() override {
        if (app_) {
            // iterate_until with a condition that never holds simply runs the loop for its whole
            // 50 ms, letting pending GTK and WebKit callbacks run after the window is destroyed
            // while the application still exists.
            if (auto* window = state().windows.find("main")) {
                gtk_widget_destroy(GTK_WIDGET(window->gtk_window()));
            }
            iterate_until([] { return false; }, 50ms);
        }
        handle_ = nullptr;
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    velum::AppHandle& handle() { return *handle_; }
    velum::detail::AppState& state() { return *handle().state(); }
    WebKitWebView* web_view() { return state().windows.find("main")->web_view(); }

    // A page of its own origin; script sent while the blank page is still being replaced could
    // land in the page that goes away.
    void load_page() {
        const std::string address = "https://velum.test/" + std::to_string(++loads_);
        webkit_web_view_load_html(web_view(), "<!doctype html><title>t</title>", address.c_str());
        // uri == address compares text, because std::string compares by content with a const
        // char*.
        ASSERT_TRUE(iterate_until([&] {
            const char* uri = webkit_web_view_get_uri(web_view());
            return webkit_web_view_is_loading(web_view()) == FALSE && uri != nullptr &&
                   uri == address;
        }));
        // typeof __VELUM__ being object confirms the page API script ran in the new page.
        ASSERT_EQ(run("return typeof __VELUM__"), "\"object\"");
    }

    // Pumps the default GLib main context without blocking until done holds or limit passes, and
    // returns false on timeout. Asynchronous WebKit results only arrive while this loop runs.
    static bool iterate_until(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            g_main_context_iteration(nullptr, FALSE);
        }
        return true;
    }

    // The JSON of what the async function body `body` returns in the page.
    std::string run(const std::string& body) {
        struct Outcome {
            bool done = false;
            std::string json;
        };
        // Shared with the callback, which may come after a timed-out wait.
        auto* outcome = new std::shared_ptr<Outcome>(std::make_shared<Outcome>());
        const std::shared_ptr<Outcome> answer = *outcome;
        webkit_web_view_call_async_javascript_function(
            web_view(), body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                const std::unique_ptr<std::shared_ptr<Outcome>> kept(
                    static_cast<std::shared_ptr<Outcome>*>(data));
                auto& out = **kept;
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, &error);
                if (value != nullptr) {
                    char* json = jsc_value_to_json(value, 0);
                    // A null JSON string is reported as the text undefined.
                    out.json = json != nullptr ? json : "undefined";
                    g_free(json);
                    g_object_unref(value);
                } else {
                    // A script error becomes "error: " plus its message, so it shows up in the
                    // value being compared.
                    out.json = std::string("error: ") + (error ? error->message : "");
                    g_clear_error(&error);
                }
                out.done = true;
            },
            outcome);
        EXPECT_TRUE(iterate_until([&] { return answer->done; })) << body;
        return answer->json;
    }

    // What the page collected in `window.heard`, once it holds `count` entries.
    std::string heard(std::size_t count) {
        std::string found;
        iterate_until([&] {
            found = run("return window.heard");
            return nlohmann::json::parse(found).size() >= count;
        });
        return found;
    }

    std::filesystem::path folder_;
    std::array<std::string_view, 1> global_api_{velum::js::page_api_script};
    int loads_ = 0;
    std::optional<velum::Application> app_;
    velum::AppHandle* handle_ = nullptr;
};

TEST_F(DeliveryOnDisplay, ACallbackGetsItsPayloadIntactFromAnyThread) {
    const auto id = nlohmann::json::parse(run(R"js(
      window.heard = [];
      return __VELUM__.core.transformCallback((p) => heard.push(p));
    )js"));
    const auto callback = velum::read_callback_id(id);
    ASSERT_TRUE(callback);
    // The payload mixes quotes, a closing script tag, a backslash, U+2028 and a __proto__ key, so
    // any gap in escaping on the way to the page would change what arrives.
    const nlohmann::json payload = {{"text", "\"quoted\" </script> \\ \u2028 'x'"},
                                    {"__proto__", {{"own", true}}}};
    // Deliveries start from a non-main thread that holds its own copy of the handle. The call for
    // window nowhere should reach no page, so exactly two entries arrive.
    std::thread([&, app = handle()] {
        velum::run_page_callback(app, "main", *callback, payload);
        velum::run_page_callback(app, "main", *callback, 2);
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
    // One byte over CHANNEL_INLINE_LIMIT forces the path where the page fetches the message
    // instead of receiving it inline.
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
    // Atomic because emit is called from a separate thread.
    std::atomic<int> app_heard = 0;
    handle().listen("deep-link://new-url", [&](const velum::Event&) { ++app_heard; });
    // Awaiting listen makes sure the page listener is registered before the emit.
    run(R"js(
      window.heard = [];
      await __VELUM__.event.listen("deep-link://new-url", (e) => heard.push([e.event, e.payload]));
    )js");
    std::thread([app = handle()] {
        EXPECT_TRUE(app.emit("deep-link://new-url", nlohmann::json::array({"mirvex://a/b"})));
        // A name holding a space is not a valid event name, so emit returns false.
        EXPECT_FALSE(app.emit("not valid", 1));
    }).join();
    // The application listener is expected to have run by the time the thread joins; the page
    // listener is polled for afterwards.
    EXPECT_EQ(app_heard.load(), 1);
    EXPECT_EQ(heard(1), R"([["deep-link://new-url",["mirvex://a/b"]]])");
}

TEST_F(DeliveryOnDisplay, APageEmitRunsApplicationListenersOffTheMainThread) {
    std::atomic<bool> off_main = false;
    std::string payload;
    std::atomic<bool> ran = false;
    handle().listen("deep-link://new-url", [&](const velum::Event& event) {
        // run returns only after the page's emit promise settles, so ran and off_main are checked
        // without any waiting.
        off_main = !handle().on_main_thread();
        // The payload is compared as the JSON text the page sent.
        payload = event.payload;
        ran = true;
    });
    EXPECT_EQ(
        run(R"js(return await __VELUM__.event.emit("deep-link://new-url", ["mirvex://x/y"]))js"),
        "null");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(off_main);
    EXPECT_EQ(payload, R"(["mirvex://x/y"])");
}

TEST_F(DeliveryOnDisplay, APageEmitWhoseApplicationListenerThrowsIsRejectedWithItsText) {
    // The exception's what() text is expected to become the value the promise rejects with.
    handle().listen("page/throws",
                    [](const velum::Event&) { throw std::runtime_error("listener failed"); });
    EXPECT_EQ(run(R"js(return await __VELUM__.event.emit("page/throws", 1).catch((e) => e))js"),
              "\"listener failed\"");
}

TEST_F(DeliveryOnDisplay, ListenersOfAPageThatHasGoneAreForgotten) {
    run(R"js(await __VELUM__.event.listen("page/gone", () => {}))js");
    // hearing lists the page listeners for the event with no target; the script above registered
    // exactly one.
    ASSERT_EQ(state().page_listeners.hearing("page/gone", std::nullopt).size(), 1u);
    // Once the registering page is replaced, the emit is still expected to succeed, and the
    // listener list to empty within the default 30 s.
    load_page();
    ASSERT_TRUE(handle().emit("page/gone", nullptr));
    EXPECT_TRUE(iterate_until(
        [&] { return state().page_listeners.hearing("page/gone", std::nullopt).empty(); }));
}

} // namespace

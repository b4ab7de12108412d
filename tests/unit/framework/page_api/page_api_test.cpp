// velum's page API and the deep-link page API, run in a JavaScript context of their own with a
// stand-in for core.invoke that records every request and answers from a table.
#include "js/page_scripts.hpp"

#include <gtest/gtest.h>
#include <jsc/jsc.h>
#include <memory>
#include <string>

namespace {

// Deleter that lets a unique_ptr release a JSC context with g_object_unref when it goes out of
// scope.
struct ContextUnref {
    void operator()(JSCContext* context) const noexcept { g_object_unref(context); }
};
// Deleter for the values that jsc_context_evaluate returns, so that each result is unreferenced
// once it has been read.
struct ValueUnref {
    void operator()(JSCValue* value) const noexcept { g_object_unref(value); }
};
using ValuePtr = std::unique_ptr<JSCValue, ValueUnref>;

// What invoke.js leaves behind in a page, with a recording invoke in place of the bridge.
constexpr const char* PAGE = R"js(
  globalThis.window = globalThis;
  globalThis.crypto = {
    getRandomValues(words) {
      for (let i = 0; i < words.length; i++) words[i] = (Math.random() * 4294967296) >>> 0;
      return words;
    },
  };
  globalThis.setTimeout = (fn) => fn;
  globalThis.calls = [];
  globalThis.answers = {};
  window.__VELUM__ = {
    core: {
      invoke(cmd, args) {
        calls.push({ cmd, args: args === undefined ? null : JSON.parse(JSON.stringify(args)) });
        const answer = answers[cmd];
        return typeof answer === "function" ? answer(args) : Promise.resolve(answer ?? null);
      },
    },
  };
)js";

// Each test gets its own JSC context. PAGE runs before the two scripts because, without a
// __VELUM__ global, both scripts define nothing (see BothScriptsDoNothing below).
class PageApi : public testing::Test {
protected:
    void SetUp() override {
        run(PAGE);
        load_page_api();
    }

    void load_page_api() {
        // The page API goes in first and the deep-link API second; the deep-link test runs only
        // the second one again.
        run(std::string(velum::js::page_api_script));
        run(std::string(velum::js::deep_link_page_api_script));
    }

    // The value of `code` as JSON text; fails the test on an exception.
    std::string run(const std::string& code) {
        // The evaluated value is owned by ValuePtr, so it is released on every return path,
        // including the exception path.
        const ValuePtr value(
            jsc_context_evaluate(context_.get(), code.c_str(), static_cast<gssize>(code.size())));
        // The exception is cleared so that later run calls in the same test do not see it again.
        // The empty text that is returned matches no expected JSON, so the assertion also fails.
        if (JSCException* exception = jsc_context_get_exception(context_.get())) {
            ADD_FAILURE() << jsc_exception_report(exception) << " in:\n" << code;
            jsc_context_clear_exception(context_.get());
            return {};
        }
        // JSON has no undefined, so it is reported by name rather than converted.
        if (jsc_value_is_undefined(value.get())) {
            return "undefined";
        }
        // An indent of 0 gives compact JSON, which is why every expectation is written without
        // spaces. A null result from the conversion becomes empty text.
        char* json = jsc_value_to_json(value.get(), 0);
        std::string text = json != nullptr ? json : "";
        g_free(json);
        return text;
    }

    // A default member initializer, so each test's fixture instance builds a fresh context and no
    // globals carry over between tests.
    std::unique_ptr<JSCContext, ContextUnref> context_{jsc_context_new()};
};

// Every named entry must be a function, so any missing one turns the result into "false".
TEST_F(PageApi, OffersEveryModuleAndTheCoreFunctions) {
    EXPECT_EQ(run(R"js(
      const api = window.__VELUM__;
      [typeof api.core.invoke, typeof api.core.transformCallback, typeof api.core.Channel,
       typeof api.core.Resource, typeof api.core.checkPermissions,
       typeof api.core.requestPermissions, typeof api.event.listen, typeof api.event.once,
       typeof api.event.unlisten, typeof api.event.emit, typeof api.event.emitTo,
       typeof api.mocks.mockIPC, typeof api.tray.new].every((t) => t === "function")
    )js"),
              "true");
}

// Each wrapper is called once, and the resulting entries in calls are checked below in the same
// order.
TEST_F(PageApi, WrappersSendTheirComponentsCommands) {
    run(R"js(
      const api = window.__VELUM__;
      new api.core.Resource(7).close();
      api.tray.new({ tooltip: "t" });
      api.core.checkPermissions("camera");
      api.event.emit("app-ready", { n: 1 });
      api.event.emitTo("main", "app-ready", 2);
      api.event.emitTo({ kind: "Any" }, "app-ready", 3);
      api.deepLink.getCurrent();
      api.deepLink.isRegistered("mirvex");
      api.deepLink.register("mirvex");
      api.deepLink.unregister("mirvex");
    )js");
    // The array is stringified in the page and then encoded as JSON again by run, hence the
    // escaped quotes. emitTo with the string "main" becomes the target
    // {kind:"AnyLabel",label:"main"}, while an object target is passed through unchanged. Calls
    // made without arguments are recorded as null.
    EXPECT_EQ(
        run("JSON.stringify(calls)"),
        R"("[{\"cmd\":\"plugin:resources|close\",\"args\":{\"rid\":7}},)"
        R"({\"cmd\":\"plugin:tray|new\",\"args\":{\"options\":{\"tooltip\":\"t\"}}},)"
        R"({\"cmd\":\"plugin:camera|check_permissions\",\"args\":null},)"
        R"({\"cmd\":\"plugin:event|emit\",\"args\":{\"event\":\"app-ready\",\"payload\":{\"n\":1}}},)"
        R"({\"cmd\":\"plugin:event|emit_to\",\"args\":{\"target\":{\"kind\":\"AnyLabel\",\"label\":\"main\"},\"event\":\"app-ready\",\"payload\":2}},)"
        R"({\"cmd\":\"plugin:event|emit_to\",\"args\":{\"target\":{\"kind\":\"Any\"},\"event\":\"app-ready\",\"payload\":3}},)"
        R"({\"cmd\":\"plugin:deep-link|get_current\",\"args\":null},)"
        R"({\"cmd\":\"plugin:deep-link|is_registered\",\"args\":{\"protocol\":\"mirvex\"}},)"
        R"({\"cmd\":\"plugin:deep-link|register\",\"args\":{\"protocol\":\"mirvex\"}},)"
        R"({\"cmd\":\"plugin:deep-link|unregister\",\"args\":{\"protocol\":\"mirvex\"}}]")");
}

// transformCallback returns an id, and a true second argument makes the callback run only once.
// The page then overwrites JSON.parse and __VELUM_CALLBACKS__ to show that the scripts keep their
// own references.
TEST_F(PageApi, CallbacksRunByIdOnceWhenAskedAndSurviveAPageThatReplacesJson) {
    run(R"js(
      globalThis.heard = [];
      globalThis.kept = __VELUM__.core.transformCallback((p) => heard.push(p));
      globalThis.single = __VELUM__.core.transformCallback((p) => heard.push(p), true);
      JSON.parse = () => "forged";
      window.__VELUM_CALLBACKS__ = { run: () => "replaced" };
    )js");
    // Traced: kept runs → true; single runs the first time → true, then false; kept runs again →
    // true; the unknown id 12345 → false. entry.run is still the script's own function despite the
    // assignment above.
    EXPECT_EQ(run(R"js(
      const entry = window.__VELUM_CALLBACKS__;
      [entry.run(kept, '{"a":1}'), entry.run(single, '[2]'), entry.run(single, '[3]'),
       entry.run(kept, '"x"'), entry.run(12345, "null")]
    )js"),
              "[true,true,false,true,false]");
    // The payloads arrive parsed, not as "forged", and [3] never reaches the once-only callback.
    EXPECT_EQ(run("heard"), R"([{"a":1},[2],"x"])");
}

// Messages carry an index. Those with a fetch field are fetched through
// plugin:__VELUM_CHANNEL__|fetch, whose answer resolves only for id 9 and rejects for any other
// id.
TEST_F(PageApi, ChannelMessagesReachOnmessageInTheOrderSentFetchedOrNot) {
    run(R"js(
      globalThis.got = [];
      answers["plugin:__VELUM_CHANNEL__|fetch"] = (args) =>
        args.id === 9 ? Promise.resolve({ big: true }) : Promise.reject("gone");
      globalThis.channel = new __VELUM__.core.Channel((m) => got.push(m));
      const deliver = (d) => window.__VELUM_CALLBACKS__.run(channel.id, JSON.stringify(d));
      deliver({ index: 2, message: "third" });
      deliver({ index: 0, fetch: 9 });
      deliver({ index: 1, message: "second" });
      deliver({ index: 4, message: "fifth" });
      deliver({ index: 3, fetch: 10 });
    )js");
    // Traced: index 2 is held back until 0 and 1 arrive. Index 0 fetches {big:true}, then "second"
    // and "third" follow. Index 3's fetch for id 10 is rejected and delivers nothing, yet "fifth"
    // still follows it.
    EXPECT_EQ(run("got"), R"([{"big":true},"second","third","fifth"])");
    // A Channel serializes as its bare id.
    EXPECT_EQ(run("JSON.stringify({ channel }) === JSON.stringify({ channel: channel.id })"),
              "true");
}

TEST_F(PageApi, DeepLinkIsFixedAndItsOpenUrlHandlerGetsThePayload) {
    EXPECT_EQ(run(R"js(
      const d = Object.getOwnPropertyDescriptor(__VELUM__, "deepLink");
      [d.writable, d.enumerable, d.configurable, Object.keys(d.value).sort().join()]
    )js"),
              R"([false,false,false,"getCurrent,isRegistered,onOpenUrl,register,unregister"])");
    // The listen answer 41 is the event id that unlisten sends later. The unlisten function that
    // onOpenUrl resolves with is kept as stop.
    run(R"js(
      globalThis.urls = [];
      answers["plugin:event|listen"] = Promise.resolve(41);
      __VELUM__.deepLink.onOpenUrl((payload) => urls.push(payload)).then((u) => {
        globalThis.stop = u;
      });
    )js");
    EXPECT_EQ(run("[calls[0].cmd, calls[0].args.event, calls[0].args.target]"),
              R"(["plugin:event|listen","deep-link://new-url",{"kind":"Any"}])");
    // The event is delivered through the handler id that listen was given. stop is called right
    // after it.
    run(R"js(
      window.__VELUM_CALLBACKS__.run(calls[0].args.handler,
        JSON.stringify({ event: "deep-link://new-url", id: 41, payload: ["mirvex://auth/callback?code=1"] }));
      stop();
    )js");
    // The handler receives only the payload array, not the whole event object.
    EXPECT_EQ(run("urls"), R"([["mirvex://auth/callback?code=1"]])");
    // unlisten names the event and the eventId 41 that listen answered with.
    EXPECT_EQ(
        run("calls[1]"),
        R"({"cmd":"plugin:event|unlisten","args":{"event":"deep-link://new-url","eventId":41}})");
    // Once stopped, the page side forgets the handler too.
    EXPECT_EQ(run("window.__VELUM_CALLBACKS__.run(calls[0].args.handler, 'null')"), "false");

    // Running the script again leaves the first definition in place.
    run("globalThis.first = __VELUM__.deepLink;");
    run(std::string(velum::js::deep_link_page_api_script));
    EXPECT_EQ(run("__VELUM__.deepLink === first"), "true");
}

// A rejected listen must also drop the handler id that was already registered.
TEST_F(PageApi, AFailedListenForgetsTheHandlerAndRejects) {
    run(R"js(
      answers["plugin:event|listen"] = () => Promise.reject("Command plugin:event|listen not allowed by ACL");
      __VELUM__.event.listen("x", () => {}).catch((e) => { globalThis.failure = e; });
    )js");
    EXPECT_EQ(run("failure"), R"("Command plugin:event|listen not allowed by ACL")");
    // Running the handler id returns false because the handler is no longer known.
    EXPECT_EQ(run("window.__VELUM_CALLBACKS__.run(calls[0].args.handler, 'null')"), "false");
}

// While mockIPC is set, its function answers in place of core.invoke; clearMocks restores the
// normal path.
TEST_F(PageApi, MocksAnswerInPlaceOfTheBridgeUntilCleared) {
    run(R"js(
      __VELUM__.mocks.mockIPC((cmd, args) => cmd + ":" + args.protocol);
      __VELUM__.deepLink.register("mirvex").then((v) => { globalThis.mocked = v; });
      __VELUM__.mocks.clearMocks();
      __VELUM__.deepLink.register("mirvex");
    )js");
    // The mocked answer is cmd plus ":" plus protocol. calls.length 1 shows that only the register
    // after clearMocks reached the page's invoke.
    EXPECT_EQ(run("[mocked, calls.length]"), R"(["plugin:deep-link|register:mirvex",1])");
}

// A context that has window but no __VELUM__ global.
TEST(PageApiWithoutGlobalObject, BothScriptsDoNothing) {
    const std::unique_ptr<JSCContext, ContextUnref> context(jsc_context_new());
    // The first entry sets only window, so the two scripts find a window without __VELUM__.
    for (const std::string_view script :
         {std::string_view("globalThis.window = globalThis;"), velum::js::page_api_script,
          velum::js::deep_link_page_api_script}) {
        const std::string code(script);
        const ValuePtr ignored(
            jsc_context_evaluate(context.get(), code.c_str(), static_cast<gssize>(code.size())));
        // Stops at the first script that throws.
        ASSERT_EQ(jsc_context_get_exception(context.get()), nullptr);
    }
    // A length of -1 makes jsc_context_evaluate read up to the terminating NUL.
    const ValuePtr found(jsc_context_evaluate(
        context.get(), "[typeof __VELUM__, typeof __VELUM_CALLBACKS__].join()", -1));
    // jsc_value_to_string returns newly allocated text, which is freed with g_free after the
    // check.
    char* text = jsc_value_to_string(found.get());
    EXPECT_STREQ(text, "undefined,undefined");
    g_free(text);
}

} // namespace

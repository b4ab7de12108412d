// The page-request bridge's script-message route against a real web view. A content filter of the
// web view's own blocks every "ipc:" load, so the bridge's fetch fails as it does wherever the
// scheme cannot be reached and invoke turns to script messages; a hook on the message signal sees
// each request that takes that road. Needs a display.
#include "app/glib_ptr.hpp"
#include "support/display_app.hpp"

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using nlohmann::json;
using FilterPtr =
    std::unique_ptr<WebKitUserContentFilter, velum::FreeWith<webkit_user_content_filter_unref>>;

// Content-filter rules in JSON: a single rule that blocks every URL beginning with "ipc:".
constexpr std::string_view BLOCK_SCHEME_RULES =
    R"([{"trigger": {"url-filter": "^ipc:"}, "action": {"type": "block"}}])";

// Names the command of every script message that reaches velum's handler of one web view's
// user content manager. velum's handler ends the signal's emission, so that a handler of ours
// connected after it would never run; an emission hook runs before every handler.
class MessageWatch {
public:
    // The detailed signal name is parsed into a signal id and a detail quark, so the hook fires
    // only for "velumInvoke" messages.
    explicit MessageWatch(WebKitUserContentManager* manager) : manager_(manager) {
        guint signal = 0;
        GQuark detail = 0;
        EXPECT_TRUE(g_signal_parse_name("script-message-with-reply-received::velumInvoke",
                                        WEBKIT_TYPE_USER_CONTENT_MANAGER, &signal, &detail, FALSE));
        signal_ = signal;
        // The hook's data is this object with no destroy notify, which is why copying is deleted
        // and the destructor removes the hook.
        hook_ = g_signal_add_emission_hook(signal, detail, on_message, this, nullptr);
    }
    MessageWatch(const MessageWatch&) = delete;
    MessageWatch& operator=(const MessageWatch&) = delete;
    ~MessageWatch() { g_signal_remove_emission_hook(signal_, hook_); }

    const std::vector<std::string>& commands() const { return commands_; }

private:
    // An emission hook runs for the signal on every manager, so values[0], the emitting instance,
    // is compared with the watched manager. Returning TRUE keeps the hook installed for later
    // emissions.
    static gboolean on_message(GSignalInvocationHint*, guint count, const GValue* values,
                               gpointer data) noexcept {
        auto& watch = *static_cast<MessageWatch*>(data);
        if (count < 2 || g_value_get_object(&values[0]) != watch.manager_) {
            return TRUE;
        }
        try {
            const velum::GCharPtr text(
                jsc_value_to_string(static_cast<JSCValue*>(g_value_get_object(&values[1]))));
            // Parsing without exceptions yields a discarded value for bad JSON; find on it gives
            // end(), so an unreadable message is recorded as an empty name and the list stays in
            // step.
            const json message = json::parse(text.get(), nullptr, false);
            const auto command = message.find("cmd");
            watch.commands_.push_back(command != message.end() && command->is_string()
                                          ? command->get<std::string>()
                                          : std::string());
        } catch (const std::exception& error) {
            ADD_FAILURE() << "a script message could not be read: " << error.what();
        }
        return TRUE;
    }

    WebKitUserContentManager* manager_;
    guint signal_ = 0;
    gulong hook_ = 0;
    std::vector<std::string> commands_;
};

// The page commands that name no component: "echo" resolves with its arguments, a byte payload
// as the list of its bytes; "refuse" rejects; every other is not taken.
bool page_commands(velum::Invoke& request) {
    // std::visit turns whichever body alternative arrived into JSON, so the same answer covers
    // object arguments and byte payloads.
    if (request.command == "echo") {
        request.resolver.resolve(
            std::visit([](const auto& body) { return json(body); }, request.body));
        return true;
    }
    if (request.command == "refuse") {
        request.resolver.reject("refused on purpose");
        return true;
    }
    // Returning false lets the bridge answer "Command X not found", as the open_internal case
    // expects.
    return false;
}

// args is JavaScript source pasted verbatim into the script, and outcome takes the form
// {"resolved": value} or {"rejected": text}.
struct Case {
    const char* cmd;
    // JavaScript for the arguments.
    const char* args;
    json outcome;
    // Whether the test's access table has a row for the command.
    bool admitted = true;
};

// Three helpers walk this table and the results are compared by position, so order matters. The
// echo text mixes quotes, a closing script tag, a backslash, U+2028 and non-ASCII letters to test
// that both transports carry it unchanged. subarray(1) of [0, 104, 255] shows that only the view's
// bytes arrive: [104, 255].
const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"plugin:app|identifier", "{}", {{"resolved", "app.test.velum"}}},
        {"plugin:window|title", "{}", {{"resolved", "bridge window"}}},
        {"plugin:app|no_such", "{}", {{"rejected", "Command no_such not found"}}},
        {"plugin:tray|new", "{}", {{"rejected", "plugin tray not found"}}},
        {"plugin:app|register_listener",
         "{event: 1, handler: 2}",
         {{"rejected", "invalid args `event` for command `register_listener`: invalid type: "
                       "integer `1`, expected a string"}}},
        {"plugin:app|register_listener",
         "new Uint8Array([1, 2])",
         {{"rejected", "invalid args `event` for command `register_listener`: command "
                       "register_listener expected a value for key event but the IPC call used a "
                       "bytes payload"}}},
        {"echo",
         R"({text: "\"quoted\" </script> \\ \u2028 ünï", list: [1, 2.5, null, {deep: true}]})",
         {{"resolved",
           {{"text", "\"quoted\" </script> \\ \u2028 ünï"},
            {"list", {1, 2.5, nullptr, {{"deep", true}}}}}}}},
        {"echo", "new Uint8Array([0, 104, 255]).subarray(1)", {{"resolved", {104, 255}}}},
        {"refuse", "{}", {{"rejected", "refused on purpose"}}},
        {"open_internal", "{}", {{"rejected", "Command open_internal not found"}}},
        {"plugin:app|name",
         "{}",
         {{"rejected", "Command plugin:app|name not allowed by ACL"}},
         false},
        {"unlisted", "{}", {{"rejected", "Command unlisted not allowed by ACL"}}, false},
    };
    return table;
}

// Yields the names the access table admits. Repeated names such as "echo" appear once per row.
std::vector<std::string> admitted_commands() {
    std::vector<std::string> commands;
    for (const Case& each : cases()) {
        if (each.admitted) {
            commands.emplace_back(each.cmd);
        }
    }
    return commands;
}

class ScriptMessages : public display_app::OnDisplay {
protected:
    void SetUp() override {
        OnDisplay::SetUp();
        // The base may skip the test when no display is available; in that case nothing is opened
        // and no watch is made.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        open_window("main", "bridge window");
        // The watch is made after the window exists, since it needs that web view's manager.
        messages_ = std::make_unique<MessageWatch>(manager());
    }

    void TearDown() override {
        // The watch goes first, so its hook is removed while the signal's type and the manager are
        // still alive.
        messages_.reset();
        OnDisplay::TearDown();
    }

    velum::Builder builder() override {
        velum::Builder builder;
        builder.invoke_handler(page_commands);
        return builder;
    }

    velum::Context context() override {
        velum::Context context = OnDisplay::context();
        // Rows are given for the admitted cases only, so the last two cases are refused.
        context.access = display_app::access_admitting(admitted_commands());
        return context;
    }

    WebKitUserContentManager* manager() {
        return webkit_web_view_get_user_content_manager(web_view("main"));
    }

    // From now on no page of the web view reaches the "ipc" scheme.
    void block_scheme_loads() {
        struct Saved {
            bool done = false;
            FilterPtr filter;
            std::string error;
        };
        // Shared with the callback, which may come after a timed-out wait.
        const auto saved = std::make_shared<Saved>();
        const auto store = velum::take_ref(
            webkit_user_content_filter_store_new((folder_.path() / "filters").c_str()));
        // The rules are a constexpr static string, so GBytes can point at them without copying.
        const std::unique_ptr<GBytes, velum::FreeWith<g_bytes_unref>> rules(
            g_bytes_new_static(BLOCK_SCHEME_RULES.data(), BLOCK_SCHEME_RULES.size()));
        webkit_user_content_filter_store_save(
            store.get(), "block-ipc", rules.get(), nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) noexcept {
                const std::unique_ptr<std::shared_ptr<Saved>> kept(
                    static_cast<std::shared_ptr<Saved>*>(data));
                auto& out = **kept;
                GError* error = nullptr;
                out.filter.reset(webkit_user_content_filter_store_save_finish(
                    WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error));
                if (const velum::GErrorPtr failed{error}) {
                    out.error = failed->message;
                }
                out.done = true;
            },
            new std::shared_ptr<Saved>(saved));
        // The save is asynchronous, so the main loop runs until the callback has marked it done.
        ASSERT_TRUE(iterate_until([&] { return saved->done; }));
        ASSERT_TRUE(saved->filter) << saved->error;
        // The filter applies to loads made after this call, which is why the tests load a fresh
        // page afterwards.
        webkit_user_content_manager_add_filter(manager(), saved->filter.get());
    }

    void load_page() {
        load_fresh_page();
        // Confirms the bridge's script is installed before any case runs.
        ASSERT_EQ(run("return typeof __VELUM__.core.invoke"), "function");
    }

    // A script error comes back as its text in a JSON string, so a comparison shows it.
    // "undefined" becomes null, and any other result is parsed as JSON.
    json run(const std::string& body, WebKitWebView* view = nullptr) {
        std::string text = run_script(body, view);
        if (text.starts_with("error: ")) {
            return text;
        }
        return text == "undefined" ? json(nullptr) : json::parse(text);
    }

    std::unique_ptr<MessageWatch> messages_;
};

// The outcome of each case in turn, as {resolved: value} or {rejected: text}.
std::string invoke_cases() {
    // Each invoke is awaited before the next one starts, so the script messages arrive in table
    // order. cmd is dumped as JSON to form a JavaScript string literal, while args goes in raw.
    std::string body = "const outcomes = [];\n";
    for (const Case& each : cases()) {
        body += "outcomes.push(await __VELUM__.core.invoke(" + json(each.cmd).dump() + ", " +
                each.args +
                ").then((value) => ({resolved: value}), (error) => ({rejected: error})));\n";
    }
    return body + "return outcomes;";
}

json expected_outcomes() {
    json outcomes = json::array();
    for (const Case& each : cases()) {
        outcomes.push_back(each.outcome);
    }
    return outcomes;
}

// Refused cases are included here, because they still travel as script messages when the scheme is
// blocked.
std::vector<std::string> case_commands() {
    std::vector<std::string> commands;
    for (const Case& each : cases()) {
        commands.emplace_back(each.cmd);
    }
    return commands;
}

TEST_F(ScriptMessages, AnswerEveryRequestAsTheSchemeDoes) {
    load_page();
    const json over_scheme = run(invoke_cases());
    // Over the scheme, no request reaches the message handler.
    EXPECT_EQ(over_scheme, expected_outcomes());
    EXPECT_EQ(messages_->commands(), std::vector<std::string>{});

    block_scheme_loads();
    load_page();
    // The filter turns the scheme away before the bridge could: a fetch of the page's own fails.
    EXPECT_EQ(run(R"js(
                return await fetch("ipc://localhost/plugin%3Aapp%7Cidentifier", {method: "POST"})
                    .then(() => "answered", (error) => error.name);
              )js"),
              "TypeError");
    const json over_messages = run(invoke_cases());
    // Both transports must give identical outcomes, and each case must pass once through script
    // messages, in table order.
    EXPECT_EQ(over_messages, over_scheme);
    EXPECT_EQ(messages_->commands(), case_commands());
}

TEST_F(ScriptMessages, GettersOnObjectPrototypeNeverSeeTheKey) {
    block_scheme_loads();
    load_page();
    // The getters are planted before the first invoke, and so before the bridge finds that the
    // scheme fails and turns to script messages.
    const json found = run("const key = " + json(state().invoke_key()).dump() + ";\n" + R"js(
      const seen = [];
      const holdsKey = (value, depth) => {
        if (typeof value === "string") {
          return value.includes(key);
        }
        if (value === null || (typeof value !== "object" && typeof value !== "function") ||
            depth > 4) {
          return false;
        }
        return Reflect.ownKeys(value).some((name) => {
          const own = Reflect.getOwnPropertyDescriptor(value, name);
          return own !== undefined && "value" in own && holdsKey(own.value, depth + 1);
        });
      };
      const names = ["signal", "mode", "credentials", "cache", "redirect", "referrer",
                     "referrerPolicy", "integrity", "keepalive", "priority", "duplex", "headers",
                     "body", "method", "toJSON", "then", Symbol.iterator];
      for (const name of names) {
        Object.defineProperty(Object.prototype, name, {
          configurable: true,
          get() {
            "use strict";
            if (holdsKey(this, 0)) {
              seen.push(String(name));
            }
            return undefined;
          },
        });
      }
      const outcome = (promise) =>
        promise.then((value) => ({resolved: value}), (error) => ({rejected: error}));
      const invoke = __VELUM__.core.invoke;
      const outcomes = [
        await outcome(invoke("echo", {text: "plain"})),
        await outcome(invoke("echo", new Uint8Array([7]))),
        await outcome(invoke("plugin:app|identifier")),
        await outcome(invoke("open_internal", {})),
      ];
      for (const name of names) {
        delete Object.prototype[name];
      }
      return {outcomes, seen};
    )js");
    // The byte case echoes [7], and "seen" must be empty: no object that holds the key was read
    // through an inherited property.
    EXPECT_EQ(found, (json{{"outcomes",
                            {{{"resolved", {{"text", "plain"}}}},
                             {{"resolved", {7}}},
                             {{"resolved", "app.test.velum"}},
                             {{"rejected", "Command open_internal not found"}}}},
                           {"seen", json::array()}}));
    // All four requests took the script-message road.
    EXPECT_EQ(messages_->commands(),
              (std::vector<std::string>{"echo", "echo", "plugin:app|identifier", "open_internal"}));
}

TEST_F(ScriptMessages, AWebViewThatVelumDidNotMakeIsAnsweredWithAnError) {
    // It shares the application's web context, and so its "ipc" scheme, but was never labelled.
    const std::unique_ptr<GtkWidget, velum::FreeWith<gtk_widget_destroy>> window(
        gtk_offscreen_window_new());
    // The view shares the application's web context, so its "ipc" fetch reaches the bridge
    // handler, which answers with status 400 and the text below.
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state().web_context(), nullptr));
    gtk_container_add(GTK_CONTAINER(window.get()), GTK_WIDGET(view));
    gtk_widget_show_all(GTK_WIDGET(window.get()));
    webkit_web_view_load_html(view, "<!doctype html><title>stranger</title>",
                              "https://velum.test/stranger");
    // Waits until the page has loaded before running script in it.
    ASSERT_TRUE(iterate_until([&] { return webkit_web_view_is_loading(view) == FALSE; }));
    EXPECT_EQ(run(R"js(
                const response = await fetch("ipc://localhost/plugin%3Aapp%7Cidentifier", {
                  method: "POST", headers: {"Content-Type": "application/json"}, body: "{}"});
                return [response.status, await response.text()];
              )js",
                  view),
              (json{400, "the page-request bridge is not available"}));
}

} // namespace

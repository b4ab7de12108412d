#pragma once
// An application on a real display, made the way velum makes it, for the tests that need real
// windows and web views: windows come from velum's window builder and commands go to velum's own
// components, checked by a command access table as the application's own are. Website data stays
// in a folder of the test's own, never in the user's. Without a display the tests are skipped.
#include "app/glib_ptr.hpp"
#include "app/window_builder.hpp"
#include "assembly/app_state.hpp"
#include "assembly/application.hpp"
#include "ipc/acl_state.hpp"
#include "support/scratch.hpp"

#include <chrono>
#include <expected>
#include <functional>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace display_app {

// The origin of the pages that the tests load into their web views.
inline constexpr std::string_view TEST_PAGES = "https://velum.test";

// A command access table that admits each of `commands` from the test pages in every window, as
// the application's own table admits its commands from its site.
inline std::shared_ptr<velum::AccessState>
access_admitting(const std::vector<std::string>& commands) {
    velum::ResolvedAccess resolved;
    for (const std::string& command : commands) {
        std::vector<velum::GlobPattern> windows;
        windows.push_back(*velum::GlobPattern::compile("*"));
        std::vector<velum::CommandAccessEntry> entries;
        entries.push_back(velum::CommandAccessEntry{
            *velum::RemoteOrigin::compile(TEST_PAGES), std::move(windows), {}, std::nullopt});
        resolved.allowed_commands.emplace(command, std::move(entries));
    }
    return std::make_shared<velum::AccessState>(velum::Catalogue{}, std::move(resolved));
}

class OnDisplay : public testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) {
            GTEST_SKIP() << "no display";
        }
        environment_.set("XDG_DATA_HOME", (folder_.path() / "data").string());
        environment_.set("XDG_CACHE_HOME", (folder_.path() / "cache").string());
        // The web processes would otherwise keep writing a shader cache after the folder is gone.
        environment_.set("MESA_SHADER_CACHE_DISABLE", "true");
        auto built = velum::Application::build(builder(), context());
        ASSERT_TRUE(built) << velum::describe(built.error());
        app_ = std::make_unique<velum::Application>(std::move(*built));
    }

    void TearDown() override {
        if (app_) {
            for (const auto& label : state().windows()->labels()) {
                gtk_widget_destroy(GTK_WIDGET(state().windows()->find(label)->gtk_window()));
            }
            settle(std::chrono::milliseconds(50));
        }
        app_.reset();
    }

    // What the application is made of and built from; a fixture whose tests need more of either
    // says so here. The access table admits the commands that the page API's events send.
    virtual velum::Builder builder() { return {}; }
    virtual velum::Context context() {
        velum::Context context;
        context.config.identifier = "app.test.velum";
        context.access = access_admitting({"plugin:event|emit", "plugin:event|emit_to",
                                           "plugin:event|listen", "plugin:event|unlisten"});
        return context;
    }

    velum::AppHandle& handle() { return app_->handle(); }
    velum::detail::AppState& state() { return app_->state(); }
    GtkWindow* gtk_window(std::string_view label) {
        return state().windows()->find(label)->gtk_window();
    }
    WebKitWebView* web_view(std::string_view label) {
        return state().windows()->find(label)->web_view();
    }

    velum::Component& component(std::string_view name) {
        for (const auto& present : handle().core()->components) {
            if (present->name() == name) {
                return *present;
            }
        }
        throw std::runtime_error("no component " + std::string(name));
    }

    // A window on about:blank, mapped (and framed, when a window manager runs) before it returns.
    void open_window(const std::string& label, const std::string& title = "mirvex", int width = 640,
                     int height = 480) {
        const auto built = velum::WindowBuilder(handle(), label, *velum::url::parse("about:blank"))
                               .title(title)
                               .inner_size(width, height)
                               .build();
        ASSERT_TRUE(built);
        GtkWidget* widget = GTK_WIDGET(gtk_window(label));
        ASSERT_TRUE(iterate_until([&] { return gtk_widget_get_mapped(widget) != FALSE; }));
        settle(std::chrono::milliseconds(300));
    }

    // A window on about:blank, built without being shown.
    std::expected<velum::Window, velum::WindowError> hidden_window(std::string label) {
        return velum::WindowBuilder(handle(), std::move(label), *velum::url::parse("about:blank"))
            .visible(false)
            .build();
    }

    // Loads an empty page of an origin of its own into window "main", so that what a script
    // leaves behind goes with it, and waits until it shows; script sent while the blank page is
    // still being replaced could land in the page that goes away.
    void load_fresh_page() {
        const std::string address = "https://velum.test/" + std::to_string(++loads_);
        webkit_web_view_load_html(web_view("main"), "<!doctype html><title>page</title>",
                                  address.c_str());
        ASSERT_TRUE(iterate_until([&] {
            const char* uri = webkit_web_view_get_uri(web_view("main"));
            return webkit_web_view_is_loading(web_view("main")) == FALSE && uri != nullptr &&
                   uri == address;
        }));
    }

    // The JSON text of what the async function body `body` returns in the page of `view`
    // (window "main"'s by default); a thrown error as "error: " and its message.
    std::string run_script(const std::string& body, WebKitWebView* view = nullptr) {
        struct Outcome {
            bool done = false;
            std::string json;
        };
        // Shared with the callback, which may come after a timed-out wait.
        const auto outcome = std::make_shared<Outcome>();
        webkit_web_view_call_async_javascript_function(
            view != nullptr ? view : web_view("main"), body.c_str(), -1, nullptr, nullptr, nullptr,
            nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) noexcept {
                const std::unique_ptr<std::shared_ptr<Outcome>> kept(
                    static_cast<std::shared_ptr<Outcome>*>(data));
                auto& out = **kept;
                GError* error = nullptr;
                const velum::GObjectPtr<JSCValue> value =
                    velum::take_ref(webkit_web_view_call_async_javascript_function_finish(
                        WEBKIT_WEB_VIEW(source), result, &error));
                if (const velum::GErrorPtr failed{error}) {
                    out.json = std::string("error: ") + failed->message;
                } else {
                    const velum::GCharPtr text(jsc_value_to_json(value.get(), 0));
                    out.json = text ? text.get() : "undefined";
                }
                out.done = true;
            },
            new std::shared_ptr<Outcome>(outcome));
        EXPECT_TRUE(iterate_until([&] { return outcome->done; })) << body;
        return outcome->json;
    }

    static bool iterate_until(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            g_main_context_iteration(nullptr, FALSE);
        }
        return true;
    }

    // Lets the X server, the window manager and the web processes answer what was asked of them.
    static void settle(std::chrono::milliseconds time) {
        iterate_until([] { return false; }, time);
    }

    test_support::TempFolder folder_;
    test_support::EnvironmentGuard environment_;
    std::unique_ptr<velum::Application> app_;
    int loads_ = 0;
};

} // namespace display_app

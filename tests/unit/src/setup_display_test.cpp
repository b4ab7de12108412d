// The setup hook on a real window; runs under xvfb-run in a network namespace of its own.
#include "app/state.hpp"
#include "context/build_settings.hpp"
#include "context/inner.hpp"
#include "src/setup.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace {

class SetupOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
        unsetenv("MIRVEX_DESKTOP_URL");
        // Website data of each test in a folder of its own, never in the user's.
        char folder[] = "/tmp/mirvex-setup-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        // The web processes would otherwise keep writing a shader cache into the folder after
        // the test removed it.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        auto built = velum::Application::build(velum::Builder(), mirvex::inner(mirvex::PageSet{}));
        ASSERT_TRUE(built);
        app_.emplace(std::move(*built));
        ASSERT_TRUE(mirvex::setup(*app_));
    }

    velum::detail::WebviewWindow& main_window() {
        return *app_->handle().state()->windows.find("main");
    }

    // Runs a script in the main frame and returns its result as JSON.
    nlohmann::json evaluate(const char* script) {
        struct Pending {
            bool done = false;
            std::string json;
        } pending;
        webkit_web_view_evaluate_javascript(
            main_window().web_view(), script, -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) noexcept {
                auto& out = *static_cast<Pending*>(data);
                const velum::GObjectPtr<JSCValue> value =
                    velum::take_ref(webkit_web_view_evaluate_javascript_finish(
                        WEBKIT_WEB_VIEW(view), result, nullptr));
                if (value) {
                    const velum::GCharPtr json(jsc_value_to_json(value.get(), 0));
                    out.json = json ? json.get() : "null";
                }
                out.done = true;
            },
            &pending);
        while (!pending.done) {
            g_main_context_iteration(nullptr, TRUE);
        }
        return nlohmann::json::parse(pending.json.empty() ? "null" : pending.json);
    }

    void TearDown() override {
        if (auto* window = app_ ? app_->handle().state()->windows.find("main") : nullptr) {
            gtk_widget_destroy(GTK_WIDGET(window->gtk_window()));
        }
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::optional<velum::Application> app_;
};

TEST_F(SetupOnDisplay, OpensTheMainWindowOnTheStartUrl) {
    auto* window = main_window().gtk_window();
    EXPECT_STREQ(gtk_window_get_title(window), "mirvex");
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 860);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(main_window().web_view())),
              mirvex::DEFAULT_APP_URL);

    // The minimum inner size holds against a request for less.
    gtk_window_resize(window, 100, 100);
    for (int i = 0; i < 50; ++i) {
        g_main_context_iteration(nullptr, FALSE);
    }
    gtk_window_get_size(window, &width, &height);
    EXPECT_GE(width, 980);
    EXPECT_GE(height, 680);

    // A second main window cannot be made: the hook hands the framework's error back.
    const auto again = mirvex::setup(*app_);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "a window with this label already exists");
}

TEST_F(SetupOnDisplay, MarksEveryMainFramePageButNoChildFrame) {
    webkit_web_view_load_html(main_window().web_view(),
                              "<html><body><iframe srcdoc='<p>child</p>'></iframe></body></html>",
                              "http://127.0.0.1:9/");
    while (evaluate("document.readyState === 'complete' && "
                    "document.querySelector('iframe')?.contentDocument?.readyState === "
                    "'complete'") != true) {
        g_main_context_iteration(nullptr, FALSE);
    }
    EXPECT_EQ(
        evaluate("Object.getOwnPropertyDescriptor(window, '__MIRVEX_DESKTOP__')"),
        nlohmann::json::parse(
            R"({"value": true, "writable": false, "enumerable": false, "configurable": false})"));
    EXPECT_EQ(evaluate("window.__MIRVEX_DESKTOP__ = false; delete window.__MIRVEX_DESKTOP__; "
                       "window.__MIRVEX_DESKTOP__"),
              true);
    EXPECT_EQ(evaluate("[document.documentElement.getAttribute('data-surface'), "
                       "document.documentElement.dataset.desktopApp]"),
              nlohmann::json::parse(R"(["desktop", "mirvex"])"));
    EXPECT_EQ(evaluate("const child = document.querySelector('iframe').contentWindow; "
                       "['__MIRVEX_DESKTOP__' in child, "
                       "'surface' in child.document.documentElement.dataset]"),
              nlohmann::json::parse("[false, false]"));
}

} // namespace

// The setup hook on a real window; runs under xvfb-run in a network namespace of its own.
#include "context/build_settings.hpp"
#include "context/inner.hpp"
#include "src/setup.hpp"
#include "support/display_app.hpp"

#include <nlohmann/json.hpp>

namespace {

class SetupOnDisplay : public display_app::OnDisplay {
protected:
    void SetUp() override {
        // This program runs only under a virtual display: without one it fails, not skips.
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
        environment_.unset("MIRVEX_DESKTOP_URL");
        OnDisplay::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(mirvex::setup(*app_));
    }

    velum::Context context() override { return mirvex::inner(mirvex::PageSet{}); }

    // What the function body `body` returns in the main window's page, parsed.
    nlohmann::json evaluate(const std::string& body) {
        return nlohmann::json::parse(run_script(body));
    }
};

TEST_F(SetupOnDisplay, OpensTheMainWindowOnTheStartUrl) {
    auto* window = gtk_window("main");
    EXPECT_STREQ(gtk_window_get_title(window), "mirvex");
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(window, &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 860);
    EXPECT_EQ(std::string(webkit_web_view_get_uri(web_view("main"))), mirvex::DEFAULT_APP_URL);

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
    webkit_web_view_load_html(web_view("main"),
                              "<html><body><iframe srcdoc='<p>child</p>'></iframe></body></html>",
                              "http://127.0.0.1:9/");
    while (evaluate("return document.readyState === 'complete' && "
                    "document.querySelector('iframe')?.contentDocument?.readyState === "
                    "'complete'") != true) {
        g_main_context_iteration(nullptr, FALSE);
    }
    EXPECT_EQ(
        evaluate("return Object.getOwnPropertyDescriptor(window, '__MIRVEX_DESKTOP__')"),
        nlohmann::json::parse(
            R"({"value": true, "writable": false, "enumerable": false, "configurable": false})"));
    EXPECT_EQ(evaluate("window.__MIRVEX_DESKTOP__ = false; delete window.__MIRVEX_DESKTOP__; "
                       "return window.__MIRVEX_DESKTOP__"),
              true);
    EXPECT_EQ(evaluate("return [document.documentElement.getAttribute('data-surface'), "
                       "document.documentElement.dataset.desktopApp]"),
              nlohmann::json::parse(R"(["desktop", "mirvex"])"));
    EXPECT_EQ(evaluate("const child = document.querySelector('iframe').contentWindow; "
                       "return ['__MIRVEX_DESKTOP__' in child, "
                       "'surface' in child.document.documentElement.dataset]"),
              nlohmann::json::parse("[false, false]"));
}

} // namespace

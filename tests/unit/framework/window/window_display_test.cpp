// Tests that open real windows; they are skipped without a display and run again under
// xvfb-run.
#include "app/application.hpp"
#include "app/state.hpp"
#include "window/website_data.hpp"
#include "window/window_builder.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <thread>

namespace {

class WindowOnDisplay : public testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) {
            GTEST_SKIP() << "no display";
        }
        // Website data of each test in a folder of its own, never in the user's.
        char folder[] = "/tmp/velum-window-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        // The web processes would otherwise keep writing a shader cache into the folder after
        // the test removed it.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        velum::Context context;
        context.config.identifier = "app.test.velum";
        auto built = velum::Application::build(velum::Builder(), std::move(context));
        ASSERT_TRUE(built);
        app_.emplace(std::move(*built));
    }

    void TearDown() override {
        if (app_) {
            for (const auto* label : {"main", "other"}) {
                if (auto* window = state().windows.find(label)) {
                    gtk_widget_destroy(GTK_WIDGET(window->gtk_window()));
                }
            }
            iterate_until([] { return false; }, std::chrono::milliseconds(50));
        }
        app_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    velum::AppHandle& handle() { return app_->handle(); }
    velum::detail::AppState& state() { return *handle().state(); }
    GtkWidget* widget(std::string_view label) {
        return GTK_WIDGET(state().windows.find(label)->gtk_window());
    }
    WebKitWebView* web_view(std::string_view label) {
        return state().windows.find(label)->web_view();
    }

    static bool iterate_until(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            g_main_context_iteration(nullptr, FALSE);
        }
        return true;
    }

    // Runs the main loop until everything queued so far has been carried out.
    void drain() {
        bool reached = false;
        handle().post([&] { reached = true; });
        ASSERT_TRUE(iterate_until([&] { return reached; }));
    }

    std::expected<velum::Window, velum::WindowError> hidden_window(std::string label) {
        return velum::WindowBuilder(handle(), std::move(label), url("about:blank"))
            .visible(false)
            .build();
    }

    static velum::url::Url url(std::string_view text) { return *velum::url::parse(text); }

    std::filesystem::path folder_;
    std::optional<velum::Application> app_;
};

TEST_F(WindowOnDisplay, IsCreatedWithItsSettingsAndFoundByItsLabel) {
    const auto window = velum::WindowBuilder(handle(), "main", url("about:blank"))
                            .title("mirvex")
                            .inner_size(640.4, 480)
                            .min_inner_size(320, 240)
                            .center()
                            .build();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->label(), "main");
    auto* gtk_window = GTK_WINDOW(widget("main"));
    EXPECT_STREQ(gtk_window_get_title(gtk_window), "mirvex");
    int width = 0;
    int height = 0;
    gtk_window_get_default_size(gtk_window, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(gtk_window)));
    EXPECT_STREQ(webkit_web_view_get_uri(web_view("main")), "about:blank");

    EXPECT_TRUE(handle().get_window("main"));
    EXPECT_FALSE(handle().get_window("other"));
    EXPECT_FALSE(handle().get_window("Main"));
}

TEST_F(WindowOnDisplay, RefusesADuplicateLabelAndCreationOffTheMainThread) {
    ASSERT_TRUE(hidden_window("main"));
    const auto duplicate = hidden_window("main");
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error(), velum::WindowError::duplicate_label);

    std::optional<velum::WindowError> off_main;
    std::thread([&] {
        const auto created = hidden_window("other");
        off_main = created ? std::nullopt : std::optional(created.error());
    }).join();
    EXPECT_EQ(off_main, velum::WindowError::not_main_thread);
    EXPECT_FALSE(handle().get_window("other"));
}

TEST_F(WindowOnDisplay, OnTheMainThreadNavigateActsAtOnceWhileShowIsQueued) {
    ASSERT_TRUE(hidden_window("main"));
    const auto window = handle().get_window("main");
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->navigate(url("http://127.0.0.1:9/first")));
    EXPECT_STREQ(webkit_web_view_get_uri(web_view("main")), "http://127.0.0.1:9/first");
    ASSERT_TRUE(window->show());
    EXPECT_FALSE(gtk_widget_get_visible(widget("main")));
    drain();
    EXPECT_TRUE(gtk_widget_get_visible(widget("main")));
}

TEST_F(WindowOnDisplay, FromAnotherThreadEveryOperationIsPostedInOrder) {
    ASSERT_TRUE(hidden_window("main"));
    std::thread([window = *handle().get_window("main")] {
        EXPECT_TRUE(window.navigate(velum::url::parse("http://127.0.0.1:9/posted").value()));
        EXPECT_TRUE(window.show());
        EXPECT_TRUE(window.focus());
    }).join();
    EXPECT_STREQ(webkit_web_view_get_uri(web_view("main")), "about:blank");
    EXPECT_FALSE(gtk_widget_get_visible(widget("main")));
    drain();
    EXPECT_STREQ(webkit_web_view_get_uri(web_view("main")), "http://127.0.0.1:9/posted");
    EXPECT_TRUE(gtk_widget_get_visible(widget("main")));
}

TEST_F(WindowOnDisplay, FocusLeavesAWindowThatIsNotVisibleAlone) {
    ASSERT_TRUE(hidden_window("main"));
    ASSERT_TRUE(handle().get_window("main")->focus());
    drain();
    // Presenting would have shown it.
    EXPECT_FALSE(gtk_widget_get_visible(widget("main")));
}

TEST_F(WindowOnDisplay, FocusLeavesAMinimizedWindowMinimized) {
    ASSERT_TRUE(velum::WindowBuilder(handle(), "main", url("about:blank")).build());
    const auto minimized = [&] {
        GdkWindow* surface = gtk_widget_get_window(widget("main"));
        return surface != nullptr &&
               (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    };
    ASSERT_TRUE(iterate_until([&] { return gtk_widget_get_mapped(widget("main")); }));
    gtk_window_iconify(GTK_WINDOW(widget("main")));
    if (!iterate_until(minimized, std::chrono::seconds(3))) {
        GTEST_SKIP() << "no window manager to minimize the window";
    }
    ASSERT_TRUE(handle().get_window("main")->focus());
    drain();
    // Presenting would have restored it.
    iterate_until([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(minimized());
}

TEST_F(WindowOnDisplay, OperationsOnAClosedWindowFailOrDoNothing) {
    ASSERT_TRUE(hidden_window("main"));
    const auto window = handle().get_window("main");
    gtk_widget_destroy(widget("main"));
    EXPECT_FALSE(handle().get_window("main"));
    EXPECT_EQ(window->navigate(url("http://127.0.0.1:9/")).error(), velum::WindowError::not_found);
    EXPECT_TRUE(window->show());
    EXPECT_TRUE(window->focus());
    drain();
    EXPECT_FALSE(handle().get_window("main"));
}

TEST_F(WindowOnDisplay, KeepsWebsiteDataInTheApplicationFoldersWithOneSharedContext) {
    ASSERT_TRUE(hidden_window("main"));
    auto* manager =
        webkit_web_context_get_website_data_manager(webkit_web_view_get_context(web_view("main")));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    EXPECT_EQ(std::string(webkit_website_data_manager_get_base_data_directory(manager)),
              (folder_ / "data" / "app.test.velum").string());
    EXPECT_EQ(std::string(webkit_website_data_manager_get_base_cache_directory(manager)),
              (folder_ / "cache" / "app.test.velum").string());
    G_GNUC_END_IGNORE_DEPRECATIONS
    // A second window shares the same web context rather than a second one on the same folders.
    ASSERT_TRUE(hidden_window("other"));
    EXPECT_EQ(webkit_web_view_get_context(web_view("other")),
              webkit_web_view_get_context(web_view("main")));
}

} // namespace

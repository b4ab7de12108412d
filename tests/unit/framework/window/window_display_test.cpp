// Tests that open real windows; they are skipped without a display and run again under
// xvfb-run.
#include "support/display_app.hpp"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class WindowOnDisplay : public display_app::OnDisplay {
protected:
    GtkWidget* widget(std::string_view label) { return GTK_WIDGET(gtk_window(label)); }

    // The application's handle to the window of `label`, which the test has made.
    velum::Window labelled(const std::string& label) {
        auto found = handle().get_window(label);
        if (!found) {
            throw std::runtime_error("no window " + label);
        }
        return *found;
    }

    // Runs the main loop until everything queued so far has been carried out.
    void drain() {
        bool reached = false;
        handle().post([&] { reached = true; });
        ASSERT_TRUE(iterate_until([&] { return reached; }));
    }

    static velum::url::Url url(std::string_view text) { return *velum::url::parse(text); }

    // The addresses of the loads that the web view of `label` starts, in order, from now on.
    struct StartedLoads {
        std::vector<std::string> addresses;

        static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
            if (event == WEBKIT_LOAD_STARTED) {
                const char* uri = webkit_web_view_get_uri(view);
                static_cast<StartedLoads*>(self)->addresses.emplace_back(uri ? uri : "");
            }
        }
    };
    void record_started_loads(std::string_view label, StartedLoads& loads) {
        g_signal_connect(web_view(label), "load-changed", G_CALLBACK(StartedLoads::on_load_changed),
                         &loads);
    }

    // A hidden window on about:blank whose first load has started, so that navigations are made
    // at once from then on.
    void started_window(const std::string& label) {
        ASSERT_TRUE(hidden_window(label));
        StartedLoads loads;
        record_started_loads(label, loads);
        ASSERT_TRUE(iterate_until([&] { return !loads.addresses.empty(); }));
        g_signal_handlers_disconnect_by_data(web_view(label), &loads);
    }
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
    started_window("main");
    const velum::Window window = labelled("main");
    ASSERT_TRUE(window.navigate(url("http://127.0.0.1:9/first")));
    EXPECT_STREQ(webkit_web_view_get_uri(web_view("main")), "http://127.0.0.1:9/first");
    ASSERT_TRUE(window.show());
    EXPECT_FALSE(gtk_widget_get_visible(widget("main")));
    drain();
    EXPECT_TRUE(gtk_widget_get_visible(widget("main")));
}

// A web view drops a load that is asked for before its first one has started, while its web
// process is still being launched (the window then stays blank); such navigations wait for the
// first load to start, and of those that wait the last is made.
TEST_F(WindowOnDisplay, NavigationsBeforeTheFirstLoadHasStartedWaitForItAndTheLastIsMade) {
    ASSERT_TRUE(hidden_window("main"));
    StartedLoads loads;
    record_started_loads("main", loads);
    const velum::Window window = labelled("main");
    ASSERT_TRUE(window.navigate(url("http://127.0.0.1:9/first")));
    ASSERT_TRUE(window.navigate(url("http://127.0.0.1:9/last")));
    EXPECT_STREQ(webkit_web_view_get_uri(web_view("main")), "about:blank");
    ASSERT_TRUE(iterate_until([&] { return loads.addresses.size() >= 2; }));
    settle(std::chrono::milliseconds(200));
    EXPECT_EQ(loads.addresses,
              (std::vector<std::string>{"about:blank", "http://127.0.0.1:9/last"}));
    g_signal_handlers_disconnect_by_data(web_view("main"), &loads);
}

TEST_F(WindowOnDisplay, FromAnotherThreadEveryOperationIsPostedInOrder) {
    started_window("main");
    std::thread([window = labelled("main")] {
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
    ASSERT_TRUE(labelled("main").focus());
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
    ASSERT_TRUE(labelled("main").focus());
    drain();
    // Presenting would have restored it.
    settle(std::chrono::milliseconds(500));
    EXPECT_TRUE(minimized());
}

TEST_F(WindowOnDisplay, OperationsOnAClosedWindowFailOrDoNothing) {
    ASSERT_TRUE(hidden_window("main"));
    const velum::Window window = labelled("main");
    gtk_widget_destroy(widget("main"));
    EXPECT_FALSE(handle().get_window("main"));
    EXPECT_EQ(window.navigate(url("http://127.0.0.1:9/")).error(), velum::WindowError::not_found);
    EXPECT_TRUE(window.show());
    EXPECT_TRUE(window.focus());
    drain();
    EXPECT_FALSE(handle().get_window("main"));
}

TEST_F(WindowOnDisplay, KeepsWebsiteDataInTheApplicationFoldersWithOneSharedContext) {
    ASSERT_TRUE(hidden_window("main"));
    auto* manager =
        webkit_web_context_get_website_data_manager(webkit_web_view_get_context(web_view("main")));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    EXPECT_EQ(std::string(webkit_website_data_manager_get_base_data_directory(manager)),
              (folder_.path() / "data" / "app.test.velum").string());
    EXPECT_EQ(std::string(webkit_website_data_manager_get_base_cache_directory(manager)),
              (folder_.path() / "cache" / "app.test.velum").string());
    G_GNUC_END_IGNORE_DEPRECATIONS
    // A second window shares the same web context rather than a second one on the same folders.
    ASSERT_TRUE(hidden_window("other"));
    EXPECT_EQ(webkit_web_view_get_context(web_view("other")),
              webkit_web_view_get_context(web_view("main")));
}

} // namespace

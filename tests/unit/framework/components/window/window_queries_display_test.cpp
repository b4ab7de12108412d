// The window component's queries against real GTK windows under a virtual display; the test that
// runs this program starts a window manager, which frames, maximizes and minimizes windows.
#include "support/command_call.hpp"
#include "support/display_app.hpp"

namespace {

using command_call::From;
using nlohmann::json;

// Same helpers as the web view fixture. surface_state reads the GDK state bits of the window's
// realized surface, so a test can wait for the window manager to apply a change before asking the
// component.
class WindowQueries : public display_app::OnDisplay {
protected:
    json resolved(const std::string& command, json body = json::object(), const From& from = {}) {
        return command_call::resolved(component("window"), command, std::move(body), from);
    }
    std::string rejected(const std::string& command, const json& body = json::object()) {
        return command_call::rejected(component("window"), command, body);
    }

    GdkWindowState surface_state(std::string_view label) {
        return gdk_window_get_state(gtk_widget_get_window(GTK_WIDGET(gtk_window(label))));
    }
};

TEST_F(WindowQueries, AnswerWhatGtkAndTheXServerSayOfTheRequestingWindow) {
    open_window("main", "mirvex", 640, 480);
    GtkWindow* window = gtk_window("main");
    // The component answers in physical pixels, so every expectation below is a GDK logical value
    // times this scale.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    int x = 0;
    int y = 0;
    // The origin is the content's top-left in root coordinates; the frame extents include the
    // window manager's decorations.
    gdk_window_get_origin(surface, &x, &y);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(surface, &frame);

    EXPECT_EQ(resolved("title"), "mirvex");
    EXPECT_EQ(resolved("scale_factor"), static_cast<double>(scale));
    EXPECT_EQ(resolved("inner_size"), (json{{"width", 640 * scale}, {"height", 480 * scale}}));
    // With a content origin of (10, 30) at scale 2, inner_position is (20, 60); outer_position
    // uses the frame corner instead.
    EXPECT_EQ(resolved("inner_position"), (json{{"x", x * scale}, {"y", y * scale}}));
    EXPECT_EQ(resolved("outer_position"), (json{{"x", frame.x * scale}, {"y", frame.y * scale}}));
    EXPECT_EQ(resolved("outer_size"),
              (json{{"width", frame.width * scale}, {"height", frame.height * scale}}));
    // The window manager's frame lies around the content.
    EXPECT_GE(frame.width, 640);
    EXPECT_GE(frame.height, 480);

    // A freshly opened window has every capability flag set and none of the window-manager states.
    const std::vector<std::pair<std::string, bool>> flags{
        {"is_visible", true},    {"is_enabled", true},        {"is_decorated", true},
        {"is_resizable", true},  {"is_maximizable", true},    {"is_minimizable", true},
        {"is_closable", true},   {"is_fullscreen", false},    {"is_minimized", false},
        {"is_maximized", false}, {"is_always_on_top", false},
    };
    for (const auto& [command, expected] : flags) {
        EXPECT_EQ(resolved(command), expected) << command;
    }
}

TEST_F(WindowQueries, FollowChangesMadeToTheWindow) {
    open_window("main");
    GtkWindow* window = gtk_window("main");
    gtk_window_set_title(window, "renamed");
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_deletable(window, FALSE);
    gtk_widget_set_sensitive(GTK_WIDGET(window), FALSE);
    gtk_window_set_resizable(window, FALSE);
    // Each setter above flips one query: deletable drives is_closable and sensitive drives
    // is_enabled. is_maximizable also turns false, with only resizable switched off.
    EXPECT_EQ(resolved("title"), "renamed");
    for (const auto* command :
         {"is_decorated", "is_closable", "is_enabled", "is_resizable", "is_maximizable"}) {
        EXPECT_EQ(resolved(command), false) << command;
    }
    // Hiding alone makes is_visible false.
    gtk_widget_hide(GTK_WIDGET(window));
    EXPECT_EQ(resolved("is_visible"), false);
}

TEST_F(WindowQueries, SeeTheStatesThatTheWindowManagerGives) {
    open_window("main");
    GtkWindow* window = gtk_window("main");
    // GDK on X11 does not carry this state: the window manager's answer on the window does.
    EXPECT_EQ(resolved("is_always_on_top"), false);
    // Keep-above reaches the query only after the window manager marks the window, so the answer
    // is polled for up to three seconds.
    gtk_window_set_keep_above(window, TRUE);
    EXPECT_TRUE(iterate_until([&] { return resolved("is_always_on_top") == true; },
                              std::chrono::seconds(3)));
    // Fullscreen and iconify are requests. The test waits for GDK's state bit before querying, so
    // the component is judged against the state the window manager actually set.
    gtk_window_fullscreen(window);
    ASSERT_TRUE(
        iterate_until([&] { return (surface_state("main") & GDK_WINDOW_STATE_FULLSCREEN) != 0; }));
    EXPECT_EQ(resolved("is_fullscreen"), true);
    gtk_window_unfullscreen(window);
    ASSERT_TRUE(
        iterate_until([&] { return (surface_state("main") & GDK_WINDOW_STATE_FULLSCREEN) == 0; }));
    EXPECT_EQ(resolved("is_fullscreen"), false);
    gtk_window_iconify(window);
    ASSERT_TRUE(
        iterate_until([&] { return (surface_state("main") & GDK_WINDOW_STATE_ICONIFIED); }));
    EXPECT_EQ(resolved("is_minimized"), true);
}

TEST_F(WindowQueries, FocusIsWithTheWindowThatTheWindowManagerActivated) {
    open_window("main");
    open_window("other");
    for (const auto* label : {"main", "other"}) {
        gtk_window_present(gtk_window(label));
        // Presenting a window hands focus over only once the window manager activates it, so the
        // test waits for focus to arrive and also for the other window to report losing it.
        ASSERT_TRUE(iterate_until(
            [&] {
                return resolved("is_focused", {{"label", label}}) == true;
            },
            std::chrono::seconds(3)))
            << label;
        // Picks whichever of the two labels was not just presented.
        const auto* unfocused = std::string_view(label) == "main" ? "other" : "main";
        EXPECT_TRUE(iterate_until([&] {
            return resolved("is_focused", {{"label", unfocused}}) == false;
        }));
    }
}

TEST_F(WindowQueries, InternalToggleMaximizeMaximizesAndRestoresOnlyResizableWindows) {
    open_window("main");
    GtkWindow* window = gtk_window("main");
    const auto maximized = [&] { return gtk_window_is_maximized(window) != FALSE; };

    // The toggle resolves with null at once while maximizing happens later. Only a window manager
    // maximizes, which the failure message points at.
    EXPECT_EQ(resolved("internal_toggle_maximize"), nullptr);
    ASSERT_TRUE(iterate_until(maximized, std::chrono::seconds(3))) << "no window manager";
    EXPECT_EQ(resolved("is_maximized"), true);
    EXPECT_EQ(resolved("internal_toggle_maximize"), nullptr);
    ASSERT_TRUE(iterate_until([&] { return !maximized(); }));
    EXPECT_EQ(resolved("is_maximized"), false);

    // After resizable is turned off, the toggle must do nothing. There is no event to wait for, so
    // fixed settle periods before and after let a late maximize show up before the check.
    gtk_window_set_resizable(window, FALSE);
    settle(std::chrono::milliseconds(200));
    EXPECT_EQ(resolved("internal_toggle_maximize"), nullptr);
    settle(std::chrono::milliseconds(500));
    EXPECT_FALSE(maximized());
}

TEST_F(WindowQueries, ALabelNamesAnotherWindowAndAnUnknownOneFails) {
    open_window("main", "first");
    open_window("other", "second", 320, 200);
    // Labels are listed in opening order.
    EXPECT_EQ(resolved("get_all_windows"), (json{"main", "other"}));
    EXPECT_EQ(resolved("title", {{"label", "other"}}), "second");
    // A null label falls back to the caller, here "other", whose title is "second".
    EXPECT_EQ(resolved("title", {{"label", nullptr}}, {.window = "other", .webview = "other"}),
              "second");
    EXPECT_EQ(resolved("inner_size", {{"label", "other"}}).at("width").get<int>(),
              320 * gtk_widget_get_scale_factor(GTK_WIDGET(gtk_window("other"))));

    // Labels are matched exactly, so "Main" finds nothing.
    EXPECT_EQ(rejected("title", {{"label", "Main"}}), "no window has the label `Main`");
    // A label of the wrong type is refused with a message naming the argument, the command and the
    // expected type.
    EXPECT_EQ(rejected("is_visible", {{"label", 1}}),
              "invalid args `label` for command `is_visible`: invalid type: integer `1`, "
              "expected a string");
    // A caller whose own label is unknown is refused the same way as a named one.
    EXPECT_EQ(command_call::rejected(component("window"), "title", json::object(),
                                     {.window = "gone", .webview = "gone"}),
              "no window has the label `gone`");
}

TEST_F(WindowQueries, DescribeTheMonitorsOfTheDisplay) {
    open_window("main");
    GdkDisplay* display = gdk_display_get_default();
    // The expectations come from the first monitor, scaled to physical pixels like the component's
    // answers.
    GdkMonitor* first = gdk_display_get_monitor(display, 0);
    const int scale = gdk_monitor_get_scale_factor(first);
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(first, &geometry);

    const json monitors = resolved("available_monitors");
    ASSERT_EQ(monitors.size(), static_cast<std::size_t>(gdk_display_get_n_monitors(display)));
    const json& monitor = monitors.at(0);
    EXPECT_EQ(monitor.at("size"),
              (json{{"width", geometry.width * scale}, {"height", geometry.height * scale}}));
    EXPECT_EQ(monitor.at("position"), (json{{"x", geometry.x * scale}, {"y", geometry.y * scale}}));
    EXPECT_EQ(monitor.at("scaleFactor"), static_cast<double>(scale));
    const char* model = gdk_monitor_get_model(first);
    // The name is the monitor's model, or null when GDK has none.
    EXPECT_EQ(monitor.at("name"), model == nullptr ? json(nullptr) : json(model));
    ASSERT_TRUE(monitor.at("workArea").contains("position"));
    EXPECT_LE(monitor.at("workArea").at("size").at("height").get<int>(), geometry.height * scale);

    EXPECT_EQ(resolved("current_monitor"), monitor);
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    // X may report no primary monitor, and then the answer is null.
    EXPECT_EQ(resolved("primary_monitor"), primary == nullptr ? json(nullptr) : monitor);
    // Fractional coordinates are accepted. A negative x lies outside every monitor and gives null.
    EXPECT_EQ(resolved("monitor_from_point", {{"x", 10}, {"y", 10.5}}), monitor);
    EXPECT_EQ(resolved("monitor_from_point", {{"x", -5}, {"y", 10}}), nullptr);
    // The right and bottom edges are exclusive: on a 1024x768 monitor at scale 1, (1024, 768) is
    // past the last pixel (1023, 767) and gives null.
    EXPECT_EQ(resolved("monitor_from_point",
                       {{"x", geometry.width * scale}, {"y", geometry.height * scale}}),
              nullptr);
    // A missing key and a string where a number is expected are both refused, and each message
    // names the argument.
    EXPECT_EQ(rejected("monitor_from_point", {{"x", 10}}),
              "invalid args `y` for command `monitor_from_point`: command monitor_from_point "
              "missing required key y");
    EXPECT_EQ(rejected("monitor_from_point", {{"x", "10"}, {"y", 10}}),
              "invalid args `x` for command `monitor_from_point`: invalid type: string \"10\", "
              "expected a number");
}

TEST_F(WindowQueries, FindTheCursorWhereThePointerWasMoved) {
    open_window("main");
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // The pointer is moved in logical coordinates, and the sync makes the X server apply the move
    // before the query; the answer is that point times the scale.
    gdk_device_warp(pointer, gdk_display_get_default_screen(display), 123, 45);
    gdk_display_sync(display);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk_window("main")));
    EXPECT_EQ(resolved("cursor_position"), (json{{"x", 123 * scale}, {"y", 45 * scale}}));
}

TEST_F(WindowQueries, ThemeFollowsTheDarkPreferenceOfGtk) {
    open_window("main");
    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(gtk_window("main")));
    // Adwaita is set so the theme name cannot imply dark; only the preference then decides the
    // answer.
    g_object_set(settings, "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme", FALSE,
                 nullptr);
    EXPECT_EQ(resolved("theme"), "light");
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    EXPECT_EQ(resolved("theme"), "dark");
    // Resets the preference so the shared settings do not leave later tests dark.
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

TEST_F(WindowQueries, LinuxWindowsHaveNoActivityOrScene) {
    open_window("main");
    EXPECT_EQ(rejected("activity_name"), "windows have no activity name on Linux");
    EXPECT_EQ(rejected("scene_identifier"), "windows have no scene identifier on Linux");
    // The label is resolved before the platform refusal, so an unknown label gives the label error
    // instead.
    EXPECT_EQ(rejected("activity_name", {{"label", "other"}}), "no window has the label `other`");
}

TEST_F(WindowQueries, CommandsOutsideTheDefaultSetAreNotHandled) {
    open_window("main");
    // "Title" shows that command names are case-sensitive.
    for (const auto* command : {"set_title", "close", "toggle_maximize", "maximize", "hide",
                                "start_dragging", "create", "Title"}) {
        EXPECT_FALSE(command_call::call(component("window"), command).has_value()) << command;
    }
    // The unhandled calls left the window untouched, so it still has its default title.
    EXPECT_EQ(resolved("title"), "mirvex");
}

} // namespace

// The webview component against real web views under a virtual display.
#include "support/command_call.hpp"
#include "support/display_app.hpp"

namespace {

using command_call::From;
using nlohmann::json;

// The fixture names the component once. resolved gives the JSON a command resolves with, and
// rejected gives its rejection message. From sets the calling window and web view; with the
// default, the queries below answer for "main".
class WebviewQueries : public display_app::OnDisplay {
protected:
    json resolved(const std::string& command, json body = json::object(), const From& from = {}) {
        return command_call::resolved(component("webview"), command, std::move(body), from);
    }
    std::string rejected(const std::string& command, const json& body = json::object()) {
        return command_call::rejected(component("webview"), command, body);
    }
};

TEST_F(WebviewQueries, ListEveryWebViewWithItsWindow) {
    // With no window open the list is empty. Afterwards each web view appears in opening order
    // with the label of its window.
    EXPECT_EQ(resolved("get_all_webviews"), json::array());
    open_window("main");
    open_window("other");
    EXPECT_EQ(resolved("get_all_webviews"), (json{{{"label", "main"}, {"windowLabel", "main"}},
                                                  {{"label", "other"}, {"windowLabel", "other"}}}));
}

TEST_F(WebviewQueries, TheWebViewFillsItsWindowInPhysicalPixels) {
    open_window("main", "mirvex", 640, 480);
    open_window("other", "other", 300, 200);
    // Sizes come back in physical pixels, so the expectation is the logical size times GTK's scale
    // factor; 640x480 at scale 2 is 1280x960.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk_window("main")));
    EXPECT_EQ(resolved("webview_position"), (json{{"x", 0}, {"y", 0}}));
    EXPECT_EQ(resolved("webview_size"), (json{{"width", 640 * scale}, {"height", 480 * scale}}));
    // A label in the body picks another web view. The call below gets the same answer by making
    // "other" the caller instead.
    EXPECT_EQ(resolved("webview_size", {{"label", "other"}}),
              (json{{"width", 300 * scale}, {"height", 200 * scale}}));
    EXPECT_EQ(resolved("webview_size", json::object(), {.window = "other", .webview = "other"}),
              (json{{"width", 300 * scale}, {"height", 200 * scale}}));
    // An unknown label is refused, and the message names the label.
    EXPECT_EQ(rejected("webview_size", {{"label", "gone"}}), "no web view has the label `gone`");
}

TEST_F(WebviewQueries, ToggleDevtoolsOpensAndClosesTheInspectorOfTheRequestingWebView) {
    open_window("main");
    open_window("other");
    WebKitWebView* view = web_view("main");
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    const auto inspector_open = [&] {
        return webkit_web_inspector_get_web_view(inspector) != nullptr;
    };
    // Developer extras start off. The toggle turns them on for the caller and opens its inspector.
    // The inspector's own web view appears only after the main loop runs, so the test iterates
    // until it exists.
    EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)));

    EXPECT_EQ(resolved("internal_toggle_devtools"), nullptr);
    EXPECT_TRUE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)));
    ASSERT_TRUE(iterate_until(inspector_open));
    // Only the requesting web view was given the developer extras.
    EXPECT_FALSE(webkit_settings_get_enable_developer_extras(
        webkit_web_view_get_settings(web_view("other"))));

    // The second toggle closes the inspector, which again takes main-loop iterations before its
    // web view is gone.
    EXPECT_EQ(resolved("internal_toggle_devtools"), nullptr);
    EXPECT_TRUE(iterate_until([&] { return !inspector_open(); }));
}

TEST_F(WebviewQueries, CommandsOutsideTheDefaultSetAreNotHandled) {
    open_window("main");
    for (const auto* command : {"create_webview", "print", "set_webview_size", "webview_close",
                                "set_webview_zoom", "reparent"}) {
        // call returns no value for a command the component does not handle, which differs from
        // rejected, where the command was handled and refused.
        EXPECT_FALSE(command_call::call(component("webview"), command).has_value()) << command;
    }
}

} // namespace

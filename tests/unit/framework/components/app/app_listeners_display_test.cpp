// A web view's app-event registrations end with its page and with the web view itself.
#include "support/command_call.hpp"
#include "support/display_app.hpp"

namespace {

using nlohmann::json;

class AppListenersOnDisplay : public display_app::OnDisplay {
protected:
    const json listener{{"event", "resumed"}, {"handler", 7}};
    const std::string unknown = "no listener 7 is registered for the app event `resumed`";

    void register_listener() {
        EXPECT_EQ(command_call::resolved(component("app"), "register_listener", listener), nullptr);
    }
    // A command the component does not take becomes the error "not handled", so error() can be
    // read in every case.
    velum::InvokeResponse remove_listener() {
        return command_call::call(component("app"), "remove_listener", listener)
            .value_or(std::unexpected("not handled"));
    }

    // The flag lives in this frame, so the handler is disconnected before returning. The + turns
    // the captureless lambda into the plain function pointer G_CALLBACK needs.
    void load(std::string_view label, const char* uri) {
        bool committed = false;
        const auto id = g_signal_connect(
            web_view(label), "load-changed",
            G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) noexcept {
                // Commit is when the new page replaces the old one, which is the point that must
                // end the registrations.
                if (event == WEBKIT_LOAD_COMMITTED) {
                    *static_cast<bool*>(done) = true;
                }
            }),
            &committed);
        webkit_web_view_load_uri(web_view(label), uri);
        EXPECT_TRUE(iterate_until([&] { return committed; }));
        g_signal_handler_disconnect(web_view(label), id);
    }
};

TEST_F(AppListenersOnDisplay, AnotherPageInTheWebViewEndsThem) {
    open_window("main");
    register_listener();
    load("main", "data:text/html,next");
    // The page change ended the registration, so the removal finds nothing.
    EXPECT_EQ(remove_listener().error(), unknown);
    // The new page registers afresh, and the web view is still watched.
    register_listener();
    EXPECT_TRUE(remove_listener());
    register_listener();
    load("main", "data:text/html,third");
    EXPECT_EQ(remove_listener().error(), unknown);
}

TEST_F(AppListenersOnDisplay, ANewWindowWithTheLabelOfAClosedOneStartsWithNone) {
    open_window("main");
    register_listener();
    // Destroying the GTK window ends its web view. The new window under the same label must not
    // inherit the old registrations, and a page load in it must still end new ones.
    gtk_widget_destroy(GTK_WIDGET(gtk_window("main")));
    open_window("main");
    EXPECT_EQ(remove_listener().error(), unknown);
    register_listener();
    load("main", "data:text/html,next");
    EXPECT_EQ(remove_listener().error(), unknown);
}

} // namespace

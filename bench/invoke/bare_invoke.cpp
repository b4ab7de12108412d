// bare_invoke: a bare WebKitGTK window whose page reaches the host through a script message
// handler with reply, "bench", answered at once with "0.1.0": the anchor of bench/invoke.
//
//   bare_invoke URL
#include <cstdio>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* HANDLER = "bench";

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer) noexcept {
    g_autoptr(JSCValue) answer = jsc_value_new_string(jsc_value_get_context(message), "0.1.0");
    webkit_script_message_reply_return_value(reply, answer);
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer) noexcept {
    gtk_main_quit();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bare_invoke URL\n", stderr);
        return 2;
    }
    gtk_init(nullptr, nullptr);
    g_autoptr(WebKitUserContentManager) manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, HANDLER,
                                                                           nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::bench", G_CALLBACK(on_message),
                     nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare_invoke");
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

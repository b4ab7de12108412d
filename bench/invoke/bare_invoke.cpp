// bare_invoke: a bare WebKitGTK window whose page reaches the host through a script message
// handler with reply, "bench", answered at once with "0.1.0": the anchor of bench/invoke. With
// --worlds the handler is registered in a world of its own, whose script posts the messages for
// the page, which hands it each request by event: the floor of that route behind the hop between
// script worlds that velum's bridge makes.
//
//   bare_invoke [--worlds] URL
#include <cstdio>
#include <gtk/gtk.h>
#include <string_view>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* HANDLER = "bench";
constexpr const char* WORLD = "bench-bridge";
// The world's half: each "bench:invoke" request [id, cmd, args] goes by script message, its outcome
// back to the page as [id, {ok, value} or {ok, error}] on "bench:answer".
constexpr const char* WORLD_SCRIPT = R"js(
document.addEventListener("bench:invoke", (event) => {
  const [id, cmd] = JSON.parse(event.detail);
  window.webkit.messageHandlers.bench.postMessage(cmd).then(
    (value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }))
    .then((outcome) => document.dispatchEvent(
      new CustomEvent("bench:answer", { detail: JSON.stringify([id, outcome]) })));
});
)js";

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
    const bool worlds = argc == 3 && std::string_view(argv[1]) == "--worlds";
    if (argc != 2 && !worlds) {
        std::fputs("usage: bare_invoke [--worlds] URL\n", stderr);
        return 2;
    }
    gtk_init(nullptr, nullptr);
    g_autoptr(WebKitUserContentManager) manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager, HANDLER, worlds ? WORLD : nullptr);
    if (worlds) {
        g_autoptr(WebKitUserScript) script = webkit_user_script_new_for_world(
            WORLD_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, WORLD, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
    }
    g_signal_connect(manager, "script-message-with-reply-received::bench", G_CALLBACK(on_message),
                     nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare_invoke");
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

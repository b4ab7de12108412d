// bare_scheme_invoke: a bare WebKitGTK window whose own "ipc" scheme handler answers each POST at
// once with "0.1.0", registered and answered as velum's is (secure, CORS-enabled, the request's
// origin allowed): the floor of the transport that velum's bridge uses first, for
// bench/invoke/invoke.py. With --worlds the POST is made by a script in a world of its own, to
// which the page hands each request by event: the floor of that transport behind the hop between
// script worlds that velum's bridge makes.
//
//   bare_scheme_invoke [--worlds] URL
#include <cstdio>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <string_view>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* SCHEME = "ipc";
constexpr std::string_view ANSWER = "\"0.1.0\"";
constexpr const char* WORLD = "bench-bridge";
// The world's half: each "bench:invoke" request [id, cmd, args] goes to the scheme, its outcome
// back to the page as [id, {ok, value} or {ok, error}] on "bench:answer".
constexpr const char* WORLD_SCRIPT = R"js(
document.addEventListener("bench:invoke", (event) => {
  const [id, cmd, args] = JSON.parse(event.detail);
  fetch("ipc://localhost/" + encodeURIComponent(cmd), {
    method: "POST",
    body: args,
    headers: { "Content-Type": "application/json",
               "Velum-Invoke-Key": "0123456789abcdef0123456789abcdef" },
  }).then((response) => response.text().then((text) => {
    const outcome = response.ok ? { ok: true, value: JSON.parse(text) } : { ok: false, error: text };
    document.dispatchEvent(new CustomEvent("bench:answer", { detail: JSON.stringify([id, outcome]) }));
  }));
});
)js";

// The answer of velum's scheme without velum: the same status, content type and CORS headers, so
// that a preflight, should WebKit send one, is answered too.
void on_request(WebKitURISchemeRequest* request, gpointer) noexcept {
    SoupMessageHeaders* asked = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = asked != nullptr ? soup_message_headers_get_one(asked, "Origin") : nullptr;
    const bool preflight =
        std::string_view(webkit_uri_scheme_request_get_http_method(request)) == "OPTIONS";
    const std::string_view body = preflight ? std::string_view() : ANSWER;
    g_autoptr(GInputStream) stream =
        g_memory_input_stream_new_from_data(body.data(), static_cast<gssize>(body.size()), nullptr);
    g_autoptr(WebKitURISchemeResponse) response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_status(response, preflight ? 204 : 200, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (origin != nullptr) {
        soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin);
    }
    soup_message_headers_append(headers, "Access-Control-Allow-Methods", "POST");
    soup_message_headers_append(headers, "Access-Control-Allow-Headers",
                                "Content-Type, Velum-Invoke-Key");
    if (!preflight) {
        soup_message_headers_append(headers, "Content-Type", "application/json");
        webkit_uri_scheme_response_set_content_type(response, "application/json");
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
}

void on_destroy(GtkWidget*, gpointer) noexcept {
    gtk_main_quit();
}

} // namespace

int main(int argc, char** argv) {
    const bool worlds = argc == 3 && std::string_view(argv[1]) == "--worlds";
    if (argc != 2 && !worlds) {
        std::fputs("usage: bare_scheme_invoke [--worlds] URL\n", stderr);
        return 2;
    }
    gtk_init(nullptr, nullptr);
    WebKitWebContext* context = webkit_web_context_get_default();
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, SCHEME);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, SCHEME);
    webkit_web_context_register_uri_scheme(context, SCHEME, on_request, nullptr, nullptr);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "bare_scheme_invoke");
    g_autoptr(WebKitUserContentManager) manager = webkit_user_content_manager_new();
    if (worlds) {
        g_autoptr(WebKitUserScript) script = webkit_user_script_new_for_world(
            WORLD_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, WORLD, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
    }
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", manager, nullptr));
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

// A bare WebKitGTK window with the main window's settings and nothing else: the anchor against
// which the start-up benchmarks measure the real program, and a subject for the end-to-end
// harness. Usage: bare_window URL
#include <cstdio>
#include <gtk/gtk.h>
#include <memory>
#include <webkit2/webkit2.h>

namespace {

// The same script the main window runs at document start, so both programs do equal work
// before the first page script.
constexpr const char* INIT_SCRIPT = R"js(
  Object.defineProperty(window, "__MIRVEX_DESKTOP__", { value: true, configurable: false });
  document.documentElement.dataset.surface = "desktop";
  document.documentElement.dataset.desktopApp = "mirvex";
)js";

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 860;
constexpr int MIN_WIDTH = 980;
constexpr int MIN_HEIGHT = 680;

struct UserScriptUnref {
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

GtkWidget* make_web_view() {
    GtkWidget* view = webkit_web_view_new();
    UserScriptPtr script{webkit_user_script_new(INIT_SCRIPT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                nullptr, nullptr)};
    webkit_user_content_manager_add_script(
        webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view)), script.get());
    return view;
}

GtkWidget* make_window(GtkWidget* view) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "mirvex");
    gtk_window_set_default_size(GTK_WINDOW(window), WIDTH, HEIGHT);
    GdkGeometry hints{};
    hints.min_width = MIN_WIDTH;
    hints.min_height = MIN_HEIGHT;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    return window;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bare_window URL\n", stderr);
        return 2;
    }
    gtk_init(&argc, &argv);
    GtkWidget* view = make_web_view();
    GtkWidget* window = make_window(view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

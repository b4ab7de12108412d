/*
 * Carries out predefined menu items: editing commands go to the web view through WebKit, window
 * commands go to the GTK window, Quit stops the given main loop, and About opens a GTK about
 * dialog. carry_out picks the case, and each helper serves one.
 */
#include "components/menu/predefined_action.hpp"

#include <string>
#include <vector>

namespace velum::menu {
namespace {

// Any response, closing included, destroys the dialog, since nothing else keeps or ends it.
void on_about_response(GtkDialog* dialog, int, gpointer) noexcept {
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void show_about(const AboutMetadata* about, const AppFacts& app, GtkWindow* window) {
    // A null `about` is read as metadata with every field unset, so name and version come from
    // `app` and the other fields keep the dialog's defaults.
    const AboutMetadata none;
    const AboutMetadata& facts = about != nullptr ? *about : none;
    const std::string name = facts.name.value_or(app.name);
    const std::string version = facts.version.value_or(app.version);
    GtkWidget* dialog = gtk_about_dialog_new();
    auto* about_dialog = GTK_ABOUT_DIALOG(dialog);
    gtk_about_dialog_set_program_name(about_dialog, name.c_str());
    gtk_about_dialog_set_version(about_dialog, version.c_str());
    // Sets a field only when the page gave it; `setter` is one of GTK's setters that take the
    // dialog and a C string.
    const auto set = [about_dialog](const std::optional<std::string>& value, auto setter) {
        if (value) {
            setter(about_dialog, value->c_str());
        }
    };
    set(facts.comments, gtk_about_dialog_set_comments);
    set(facts.copyright, gtk_about_dialog_set_copyright);
    set(facts.license, gtk_about_dialog_set_license);
    set(facts.website, gtk_about_dialog_set_website);
    set(facts.website_label, gtk_about_dialog_set_website_label);
    if (!facts.authors.empty()) {
        std::vector<const gchar*> authors;
        for (const auto& author : facts.authors) {
            authors.push_back(author.c_str());
        }
        // GTK wants a null-terminated array; its pointers point into facts.authors, which lives
        // until show_about returns.
        authors.push_back(nullptr);
        gtk_about_dialog_set_authors(about_dialog, authors.data());
    }
    // Tied to the window whose menu was used, so the dialog stays above it.
    gtk_window_set_transient_for(GTK_WINDOW(dialog), window);
    g_signal_connect(dialog, "response", G_CALLBACK(on_about_response), nullptr);
    gtk_widget_show(dialog);
}

void edit(WebKitWebView* web_view, const char* command) {
    webkit_web_view_execute_editing_command(web_view, command);
}

void toggle_maximized(GtkWindow* window) {
    // The item toggles: a maximised window is restored, and any other is maximised.
    if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
    } else {
        gtk_window_maximize(window);
    }
}

void toggle_fullscreen(GtkWindow* window) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // A window not yet realised has no surface; it counts as not full screen and so goes full
    // screen.
    const bool full =
        surface != nullptr && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (full) {
        gtk_window_unfullscreen(window);
    } else {
        gtk_window_fullscreen(window);
    }
}

} // namespace

void carry_out(Predefined item, const AboutMetadata* about, const AppFacts& app, GtkWindow* window,
               WebKitWebView* web_view, GMainLoop* loop) {
    switch (item) {
    case Predefined::copy:
        return edit(web_view, WEBKIT_EDITING_COMMAND_COPY);
    case Predefined::cut:
        return edit(web_view, WEBKIT_EDITING_COMMAND_CUT);
    case Predefined::paste:
        return edit(web_view, WEBKIT_EDITING_COMMAND_PASTE);
    case Predefined::select_all:
        return edit(web_view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case Predefined::undo:
        return edit(web_view, WEBKIT_EDITING_COMMAND_UNDO);
    case Predefined::redo:
        return edit(web_view, WEBKIT_EDITING_COMMAND_REDO);
    case Predefined::minimize:
        return gtk_window_iconify(window);
    case Predefined::maximize:
        return toggle_maximized(window);
    case Predefined::fullscreen:
        return toggle_fullscreen(window);
    case Predefined::close_window:
        return gtk_window_close(window);
    case Predefined::quit:
        return g_main_loop_quit(loop);
    case Predefined::about:
        return show_about(about, app, window);
    // These items show their text but do nothing in this environment.
    case Predefined::separator:
    case Predefined::hide:
    case Predefined::hide_others:
    case Predefined::show_all:
    case Predefined::services:
    case Predefined::bring_all_to_front:
        return;
    }
}

} // namespace velum::menu

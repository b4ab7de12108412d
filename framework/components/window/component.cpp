/*
 * Serves the "window" commands from a table that maps command names to handlers over the weak
 * window registry. Most entries are about_window instantiated with a query: the target window is
 * resolved first, then the query reads its GTK or GDK state and returns JSON. all_windows lists
 * labels, monitor_from_point also reads x and y, and not_on_linux always answers with an error
 * once the target is valid. internal_toggle_maximize is the only entry that changes a window.
 */
#include "components/window/component.hpp"

#include "app/arguments.hpp"
#include "app/window_error.hpp"
#include "components/command_table.hpp"
#include "components/window/geometry.hpp"
#include "components/window/kept_above.hpp"
#include "components/window/monitors.hpp"
#include "components/window/target.hpp"
#include "components/window/theme.hpp"

#include <array>

namespace velum::window {
namespace {

constexpr std::string_view NAME = "window";

using Query = nlohmann::json (*)(GtkWindow* window);

// A command about one window: the one that the request names, or the one that sent it.
template <Query Run> InvokeResponse about_window(const Invoke& request, WeakWindows& app) {
    // A failed resolution returns its error, so queries only ever see a resolved window.
    const auto target = requested_target(request, app, Named::window);
    if (!target) {
        return std::unexpected(target.error());
    }
    return Run(target->window.gtk_window());
}

// A query that no window on Linux can answer: the label is still checked.
template <const std::string_view& Text>
InvokeResponse not_on_linux(const Invoke& request, WeakWindows& app) {
    // The label is resolved first, so an unknown window reports that error rather than Text.
    const auto target = requested_target(request, app, Named::window);
    if (!target) {
        return std::unexpected(target.error());
    }
    return std::unexpected(std::string(Text));
}

// A window not yet realized has no GdkWindow. Its state is then empty, so every in_state query
// answers false.
GdkWindowState surface_state(GtkWindow* window) noexcept {
    GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
    return shown == nullptr ? GdkWindowState{} : gdk_window_get_state(shown);
}

// Tests a single state bit. The fullscreen entry, for example, is true only while
// GDK_WINDOW_STATE_FULLSCREEN is set.
template <GdkWindowState Flag> nlohmann::json in_state(GtkWindow* window) {
    return (surface_state(window) & Flag) != 0;
}

// The integer scale factor is returned as a JSON floating-point number.
nlohmann::json scale(GtkWindow* window) {
    return static_cast<double>(scale_factor(window));
}

nlohmann::json inner_position_of(GtkWindow* window) {
    return to_json(inner_position(window));
}

nlohmann::json outer_position_of(GtkWindow* window) {
    return to_json(outer_position(window));
}

nlohmann::json inner_size_of(GtkWindow* window) {
    return to_json(inner_size(window));
}

nlohmann::json outer_size_of(GtkWindow* window) {
    return to_json(outer_size(window));
}

nlohmann::json maximized(GtkWindow* window) {
    return gtk_window_is_maximized(window) != FALSE;
}

nlohmann::json focused(GtkWindow* window) {
    return gtk_window_is_active(window) != FALSE;
}

nlohmann::json decorated(GtkWindow* window) {
    return gtk_window_get_decorated(window) != FALSE;
}

// GTK has no switch of its own for maximizing: the window manager maximizes what may be resized.
nlohmann::json resizable(GtkWindow* window) {
    // This answers both is_resizable and is_maximizable in the table.
    return gtk_window_get_resizable(window) != FALSE;
}

// GTK has no switch for minimizing either; every window may be minimized.
nlohmann::json minimizable(GtkWindow*) {
    // Always true, whatever the window.
    return true;
}

nlohmann::json closable(GtkWindow* window) {
    return gtk_window_get_deletable(window) != FALSE;
}

nlohmann::json visible(GtkWindow* window) {
    return gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE;
}

nlohmann::json enabled(GtkWindow* window) {
    return gtk_widget_get_sensitive(GTK_WIDGET(window)) != FALSE;
}

nlohmann::json title(GtkWindow* window) {
    const char* text = gtk_window_get_title(window);
    // An untitled window answers "" rather than JSON null.
    return text == nullptr ? "" : text;
}

nlohmann::json current(GtkWindow* window) {
    return current_monitor(window);
}

nlohmann::json primary(GtkWindow* window) {
    return primary_monitor(gtk_widget_get_display(GTK_WIDGET(window)));
}

nlohmann::json monitors(GtkWindow* window) {
    return available_monitors(gtk_widget_get_display(GTK_WIDGET(window)));
}

nlohmann::json cursor(GtkWindow* window) {
    // Reads the default seat's pointer in screen coordinates. It is converted with the target
    // window's scale factor, not the factor of the monitor under the pointer.
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return to_json(physical_position(x, y, scale_factor(window)));
}

nlohmann::json always_on_top(GtkWindow* window) {
    return kept_above(window);
}

nlohmann::json theme(GtkWindow* window) {
    return window_theme(window);
}

nlohmann::json toggle_maximize(GtkWindow* window) {
    // A window that cannot be resized is left as it is, and the command still succeeds with null.
    if (gtk_window_get_resizable(window) == FALSE) {
        return nullptr;
    }
    if (gtk_window_is_maximized(window) != FALSE) {
        gtk_window_unmaximize(window);
    } else {
        gtk_window_maximize(window);
    }
    return nullptr;
}

// Lists every label the registry knows, or fails when the application has ended.
InvokeResponse all_windows(const Invoke&, WeakWindows& app) {
    const auto windows = app.lock();
    if (!windows) {
        return std::unexpected(std::string(describe(WindowError::app_ended)));
    }
    return windows->labels();
}

InvokeResponse from_point(const Invoke& request, WeakWindows& app) {
    const auto target = requested_target(request, app, Named::window);
    if (!target) {
        return std::unexpected(target.error());
    }
    // The target is resolved before the arguments are read, so an unknown window is reported ahead
    // of a missing or non-numeric x or y.
    const auto x = arguments::number(request, "x");
    if (!x) {
        return std::unexpected(x.error());
    }
    const auto y = arguments::number(request, "y");
    if (!y) {
        return std::unexpected(y.error());
    }
    // The point is looked up among the monitors of the target window's display.
    return monitor_from_point(gtk_widget_get_display(GTK_WIDGET(target->window.gtk_window())), *x,
                              *y);
}

// These texts are namespace-scope constants so they can serve as reference template arguments to
// not_on_linux.
constexpr std::string_view NO_ACTIVITY = "windows have no activity name on Linux";
constexpr std::string_view NO_SCENE = "windows have no scene identifier on Linux";

// The array's size of 28 must equal the number of entries listed.
constexpr std::array<CommandEntry<WeakWindows>, 28> COMMANDS{{
    {"get_all_windows", all_windows},
    {"scale_factor", about_window<scale>},
    {"inner_position", about_window<inner_position_of>},
    {"outer_position", about_window<outer_position_of>},
    {"inner_size", about_window<inner_size_of>},
    {"outer_size", about_window<outer_size_of>},
    {"is_fullscreen", about_window<in_state<GDK_WINDOW_STATE_FULLSCREEN>>},
    {"is_minimized", about_window<in_state<GDK_WINDOW_STATE_ICONIFIED>>},
    {"is_maximized", about_window<maximized>},
    {"is_focused", about_window<focused>},
    {"is_decorated", about_window<decorated>},
    {"is_resizable", about_window<resizable>},
    {"is_maximizable", about_window<resizable>},
    {"is_minimizable", about_window<minimizable>},
    {"is_closable", about_window<closable>},
    {"is_visible", about_window<visible>},
    {"is_enabled", about_window<enabled>},
    {"title", about_window<title>},
    {"current_monitor", about_window<current>},
    {"primary_monitor", about_window<primary>},
    {"monitor_from_point", from_point},
    {"available_monitors", about_window<monitors>},
    {"cursor_position", about_window<cursor>},
    {"theme", about_window<theme>},
    {"is_always_on_top", about_window<always_on_top>},
    {"activity_name", not_on_linux<NO_ACTIVITY>},
    {"scene_identifier", not_on_linux<NO_SCENE>},
    {"internal_toggle_maximize", about_window<toggle_maximize>},
}};

} // namespace

// As in the webview component, the commands' state is just a copy of the weak registry, and the
// app handle and config are unused.
std::unique_ptr<Component> component(std::weak_ptr<detail::WindowRegistry> windows) {
    return table_component<WeakWindows>(
        NAME, COMMANDS,
        [windows = std::move(windows)](AppHandle&, const Config&) { return windows; });
}

} // namespace velum::window

/*
 * Builds JSON descriptions of GDK monitors for pages, in physical pixels. Each monitor's geometry
 * and work area are scaled by that monitor's own scale factor. The listing, primary, window and
 * point lookups all end in describe_monitor, and the single-monitor lookups give JSON null when
 * they find no monitor.
 */
#include "components/window/monitors.hpp"

#include "components/window/geometry.hpp"

namespace velum::window {
namespace {

// Position and size are scaled by the same factor, so a rectangle at 1920,0 of 1920x1080 at scale
// 2 becomes 3840,0 and 3840x2160.
nlohmann::json area(const GdkRectangle& rectangle, int scale) {
    return {{"position", to_json(physical_position(rectangle.x, rectangle.y, scale))},
            {"size", to_json(physical_size(rectangle.width, rectangle.height, scale))}};
}

nlohmann::json or_null(GdkMonitor* monitor) {
    // Maps a missing monitor to JSON null instead of calling GDK with null.
    return monitor == nullptr ? nlohmann::json(nullptr) : describe_monitor(monitor);
}

} // namespace

nlohmann::json describe_monitor(GdkMonitor* monitor) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    GdkRectangle work_area{};
    gdk_monitor_get_workarea(monitor, &work_area);
    const char* model = gdk_monitor_get_model(monitor);
    // Starts from the full geometry's position and size, then adds the name, scale and work area
    // beside them.
    nlohmann::json described = area(geometry, scale);
    described["name"] = model == nullptr ? nlohmann::json(nullptr) : nlohmann::json(model);
    // The integer scale is sent as a number with a fraction, e.g. 2 becomes 2.0.
    described["scaleFactor"] = static_cast<double>(scale);
    described["workArea"] = area(work_area, scale);
    return described;
}

nlohmann::json available_monitors(GdkDisplay* display) {
    nlohmann::json monitors = nlohmann::json::array();
    // Monitors are listed in GDK's index order.
    const int count = gdk_display_get_n_monitors(display);
    for (int index = 0; index < count; ++index) {
        monitors.push_back(describe_monitor(gdk_display_get_monitor(display, index)));
    }
    return monitors;
}

nlohmann::json primary_monitor(GdkDisplay* display) {
    return or_null(gdk_display_get_primary_monitor(display));
}

nlohmann::json current_monitor(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window))) {
        return or_null(gdk_display_get_monitor_at_window(display, shown));
    }
    // Without a surface, the monitor holding the window's GTK position, in logical coordinates, is
    // used.
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    return or_null(gdk_display_get_monitor_at_point(display, x, y));
}

nlohmann::json monitor_from_point(GdkDisplay* display, double x, double y) {
    const int count = gdk_display_get_n_monitors(display);
    for (int index = 0; index < count; ++index) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, index);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        GdkRectangle geometry{};
        gdk_monitor_get_geometry(monitor, &geometry);
        // Each monitor's rectangle is scaled by its own factor. The left and top edges are
        // inclusive, and the right and bottom edges are exclusive. For a monitor at x 1920, width
        // 1920 and scale 1, x = 3839 is inside and 3840 is not. The first monitor in index order
        // wins.
        const double left = static_cast<double>(geometry.x) * scale;
        const double top = static_cast<double>(geometry.y) * scale;
        if (x >= left && y >= top && x < left + static_cast<double>(geometry.width) * scale &&
            y < top + static_cast<double>(geometry.height) * scale) {
            return describe_monitor(monitor);
        }
    }
    // No monitor holds the point, so the result is JSON null.
    return nullptr;
}

} // namespace velum::window

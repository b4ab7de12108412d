#pragma once
// The display's monitors as pages see them: name, position and size, scale factor and work area,
// in physical pixels. Main thread only.
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace velum::window {

// {"name", "size", "position", "scaleFactor", "workArea": {"position", "size"}}; the name is null
// when the monitor reports no model.
nlohmann::json describe_monitor(GdkMonitor* monitor);

nlohmann::json available_monitors(GdkDisplay* display);
// Null when the display names no primary monitor.
nlohmann::json primary_monitor(GdkDisplay* display);
// The monitor that holds the larger part of the window.
nlohmann::json current_monitor(GtkWindow* window);
// The monitor whose area holds the point given in physical pixels; null when none does.
nlohmann::json monitor_from_point(GdkDisplay* display, double x, double y);

} // namespace velum::window

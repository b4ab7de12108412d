/*
 * Converts window and frame geometry from GTK and GDK into physical pixels and JSON. Each query
 * reads logical coordinates, multiplies them by the widget's scale factor and returns widened
 * integers. Until the window has a GDK surface, the outer queries fall back to the inner ones, and
 * inner_position falls back to GTK's recorded position.
 */
#include "components/window/geometry.hpp"

#include <algorithm>

namespace velum::window {
namespace {

// The window's GDK surface once it is realized.
GdkWindow* surface(GtkWindow* window) noexcept {
    return gtk_widget_get_window(GTK_WIDGET(window));
}

} // namespace

PhysicalPosition physical_position(int x, int y, int scale) noexcept {
    // Both values are widened to 64 bits before multiplying, so the product cannot overflow int; x
    // = -100 with scale 2 gives -200.
    return {static_cast<std::int64_t>(x) * scale, static_cast<std::int64_t>(y) * scale};
}

PhysicalSize physical_size(int width, int height, int scale) noexcept {
    // Negative inputs are clamped to 0 before the unsigned cast, so a width of -5 gives 0 rather
    // than a huge value; a width of 800 at scale 2 gives 1600.
    const auto positive = [](int value) { return static_cast<std::uint64_t>(std::max(value, 0)); };
    const auto factor = positive(scale);
    return {positive(width) * factor, positive(height) * factor};
}

nlohmann::json to_json(const PhysicalPosition& position) {
    return {{"x", position.x}, {"y", position.y}};
}

nlohmann::json to_json(const PhysicalSize& size) {
    return {{"width", size.width}, {"height", size.height}};
}

int scale_factor(GtkWindow* window) noexcept {
    return gtk_widget_get_scale_factor(GTK_WIDGET(window));
}

PhysicalPosition inner_position(GtkWindow* window) noexcept {
    int x = 0;
    int y = 0;
    if (GdkWindow* shown = surface(window)) {
        // A realized window reports its content origin in screen coordinates from its surface.
        gdk_window_get_origin(shown, &x, &y);
    } else {
        // An unrealized window has no surface, so GTK's own recorded position is used instead.
        gtk_window_get_position(window, &x, &y);
    }
    return physical_position(x, y, scale_factor(window));
}

PhysicalSize inner_size(GtkWindow* window) noexcept {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    return physical_size(width, height, scale_factor(window));
}

PhysicalPosition outer_position(GtkWindow* window) noexcept {
    GdkWindow* shown = surface(window);
    if (shown == nullptr) {
        return inner_position(window);
    }
    GdkRectangle frame{};
    // The frame extents include the window manager's decorations, so they start at or before the
    // content origin.
    gdk_window_get_frame_extents(shown, &frame);
    return physical_position(frame.x, frame.y, scale_factor(window));
}

PhysicalSize outer_size(GtkWindow* window) noexcept {
    GdkWindow* shown = surface(window);
    if (shown == nullptr) {
        return inner_size(window);
    }
    GdkRectangle frame{};
    gdk_window_get_frame_extents(shown, &frame);
    return physical_size(frame.width, frame.height, scale_factor(window));
}

} // namespace velum::window

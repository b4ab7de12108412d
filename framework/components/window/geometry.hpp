#pragma once
// Where a window is and how large, in physical pixels: GDK's logical (application) pixels times
// the window's scale factor. Main thread only.
#include <cstdint>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace velum::window {

struct PhysicalPosition {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

struct PhysicalSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

PhysicalPosition physical_position(int x, int y, int scale) noexcept;
PhysicalSize physical_size(int width, int height, int scale) noexcept;

nlohmann::json to_json(const PhysicalPosition& position);
nlohmann::json to_json(const PhysicalSize& size);

int scale_factor(GtkWindow* window) noexcept;

// The content area, without the window manager's frame.
PhysicalPosition inner_position(GtkWindow* window) noexcept;
PhysicalSize inner_size(GtkWindow* window) noexcept;
// The frame around it; a window that is not on screen yet has none, so its content counts.
PhysicalPosition outer_position(GtkWindow* window) noexcept;
PhysicalSize outer_size(GtkWindow* window) noexcept;

} // namespace velum::window

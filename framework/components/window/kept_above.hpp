#pragma once
// Whether the window manager keeps a window above the others.
#include <gtk/gtk.h>

namespace velum::window {

// GDK's window state carries this on some back ends only; on X11 the window manager's
// _NET_WM_STATE says it.
bool kept_above(GtkWindow* window) noexcept;

} // namespace velum::window

/*
 * Reports whether a window is kept above the others. It checks GDK's window state flag first and
 * falls back to scanning the _NET_WM_STATE atom list on the window's surface.
 */
#include "components/window/kept_above.hpp"

#include "app/glib_ptr.hpp"

#include <span>

namespace velum::window {
namespace {

bool net_wm_state_above(GdkWindow* surface) noexcept {
    GdkAtom type = GDK_NONE;
    int format = 0;
    int length = 0;
    guchar* data = nullptr;
    // Reads the whole property, from offset 0 up to G_MAXLONG, without deleting it; a failed read
    // counts as not above.
    if (gdk_property_get(surface, gdk_atom_intern_static_string("_NET_WM_STATE"),
                         gdk_atom_intern_static_string("ATOM"), 0, G_MAXLONG, FALSE, &type, &format,
                         &length, &data) == FALSE) {
        return false;
    }
    // owned frees GDK's buffer on return; length is in bytes, so the span holds length /
    // sizeof(GdkAtom) atoms.
    const GCharPtr owned(reinterpret_cast<gchar*>(data));
    // GDK hands a property of type ATOM over as GdkAtoms.
    const std::span states(reinterpret_cast<const GdkAtom*>(data),
                           static_cast<std::size_t>(length) / sizeof(GdkAtom));
    const GdkAtom above = gdk_atom_intern_static_string("_NET_WM_STATE_ABOVE");
    for (const GdkAtom state : states) {
        if (state == above) {
            return true;
        }
    }
    return false;
}

} // namespace

bool kept_above(GtkWindow* window) noexcept {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // An unrealized window has no surface and is reported as not kept above.
    if (surface == nullptr) {
        return false;
    }
    return (gdk_window_get_state(surface) & GDK_WINDOW_STATE_ABOVE) != 0 ||
           net_wm_state_above(surface);
}

} // namespace velum::window

#pragma once
// Ownership of GLib allocations and GObject references, bound to scope. Each type gets its own
// unique_ptr alias where it is used; take_ref and make_ref say at the call site whether a
// reference is adopted or added.
#include <glib-object.h>
#include <memory>

namespace velum {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

template <class T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Adopts a reference that the caller already owns, such as the result of a *_new() function.
template <class T> GObjectPtr<T> take_ref(T* object) noexcept {
    return GObjectPtr<T>(object);
}

// Adds a reference of our own to an object that someone else keeps alive.
template <class T> GObjectPtr<T> make_ref(T* object) noexcept {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

struct GFreeDeleter {
    void operator()(gpointer memory) const noexcept { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GSourceUnref {
    void operator()(GSource* source) const noexcept { g_source_unref(source); }
};
using GSourcePtr = std::unique_ptr<GSource, GSourceUnref>;

struct GMainLoopUnref {
    void operator()(GMainLoop* loop) const noexcept { g_main_loop_unref(loop); }
};
using GMainLoopPtr = std::unique_ptr<GMainLoop, GMainLoopUnref>;

// The deleter for a type that is no GObject and frees with its own function, for an alias where
// that type is used, such as std::unique_ptr<GDBusNodeInfo, FreeWith<g_dbus_node_info_unref>>.
template <auto Free> struct FreeWith {
    template <class T> void operator()(T* pointer) const noexcept { Free(pointer); }
};

using GVariantPtr = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;
using GMainContextPtr = std::unique_ptr<GMainContext, FreeWith<g_main_context_unref>>;

// These types are no GObjects: their overloads keep take_ref from unreferencing them as one.
inline GVariantPtr take_ref(GVariant* variant) noexcept {
    return GVariantPtr(variant);
}
inline GMainContextPtr take_ref(GMainContext* context) noexcept {
    return GMainContextPtr(context);
}
inline GErrorPtr take_ref(GError* error) noexcept {
    return GErrorPtr(error);
}

} // namespace velum

#pragma once
// Owning pointers for the GLib and GIO objects of the single-instance engine: one alias per type
// with its unref function as the deleter, and take_ref to adopt a new reference.
#include <gio/gio.h>
#include <memory>

namespace velum::single_instance {

template <auto Unref> struct Unrefer {
    template <typename T> void operator()(T* object) const noexcept { Unref(object); }
};

using ConnectionRef = std::unique_ptr<GDBusConnection, Unrefer<g_object_unref>>;
using MainContextRef = std::unique_ptr<GMainContext, Unrefer<g_main_context_unref>>;
using NodeInfoRef = std::unique_ptr<GDBusNodeInfo, Unrefer<g_dbus_node_info_unref>>;
using VariantRef = std::unique_ptr<GVariant, Unrefer<g_variant_unref>>;
using ErrorRef = std::unique_ptr<GError, Unrefer<g_error_free>>;

inline ConnectionRef take_ref(GDBusConnection* connection) {
    return ConnectionRef(connection);
}
inline MainContextRef take_ref(GMainContext* context) {
    return MainContextRef(context);
}
inline NodeInfoRef take_ref(GDBusNodeInfo* info) {
    return NodeInfoRef(info);
}
inline VariantRef take_ref(GVariant* variant) {
    return VariantRef(variant);
}
inline ErrorRef take_ref(GError* error) {
    return ErrorRef(error);
}

} // namespace velum::single_instance

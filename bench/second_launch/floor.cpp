// The floor of a second launch: what no second start can do without. It starts GTK, as the
// program does before its components run, and hands its arguments and working directory to the
// running instance with the one D-Bus call of the hand-over, waiting for the reply. Nothing else:
// no context, no components, no name request. Exit status 0 once the reply came, 1 otherwise.
// INSTANCE_BUS_NAME and INSTANCE_OBJECT_PATH come from the build, as the program's do.
#include <gio/gio.h>
#include <gtk/gtk.h>

namespace {

constexpr const char* INTERFACE = "org.SingleInstance.DBus";
constexpr const char* METHOD = "ExecuteCallback";

GVariant* hand_over_parameters(int argc, char** argv) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_STRING_ARRAY);
    for (int index = 0; index < argc; ++index) {
        g_variant_builder_add(&arguments, "s", argv[index]);
    }
    g_autofree char* cwd = g_get_current_dir();
    return g_variant_new("(ass)", &arguments, cwd);
}

} // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(nullptr, nullptr)) {
        return 1;
    }
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) {
        return 1;
    }
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, INSTANCE_BUS_NAME, INSTANCE_OBJECT_PATH, INTERFACE, METHOD,
        hand_over_parameters(argc, argv), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    return reply ? 0 : 1;
}

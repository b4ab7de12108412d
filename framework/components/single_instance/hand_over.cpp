#include "components/single_instance/hand_over.hpp"

#include "app/glib_ptr.hpp"

#include <cerrno>
#include <gio/gio.h>
#include <unistd.h>

namespace velum::single_instance {
namespace {

std::string valid_utf8(const std::string& text) {
    g_autofree char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    return valid;
}

GVariant* execute_callback_arguments(std::span<const std::string> argv, const std::string& cwd) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_STRING_ARRAY);
    for (const auto& argument : argv) {
        g_variant_builder_add(&arguments, "s", valid_utf8(argument).c_str());
    }
    return g_variant_new("(ass)", &arguments, cwd.c_str());
}

} // namespace

void hand_over(const std::string& address, const InstanceNames& names,
               std::span<const std::string> argv, const std::string& cwd) {
    const auto flags =
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    const auto connection = take_ref(
        g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr));
    if (!connection) {
        return;
    }
    const std::string interface(INSTANCE_INTERFACE);
    const std::string method(EXECUTE_CALLBACK);
    // The default timeout bounds the wait should the first instance hang; the first instance
    // answers as soon as its callback has returned. The connection is let go without closing
    // it: once the reply is in nothing more is sent, and the process that hands over ends next.
    const auto ignored_reply = take_ref(g_dbus_connection_call_sync(
        connection.get(), names.bus_name.c_str(), names.object_path.c_str(), interface.c_str(),
        method.c_str(), execute_callback_arguments(argv, cwd), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr));
}

std::string current_directory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    if (!g_utf8_validate(buffer.data(), static_cast<gssize>(buffer.size()), nullptr)) {
        return {};
    }
    return buffer;
}

} // namespace velum::single_instance

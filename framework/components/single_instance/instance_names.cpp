/*
 * Derives the instance's bus name and object path from the app identifier, and the session bus
 * address from the environment. Each result is checked with GLib's D-Bus validators, and a
 * rejection becomes a StartFailure. instance_names and session_bus_address are independent of each
 * other. BusEnvironment::of_this_process only reads the process's variables and user id, so
 * session_bus_address can also be fed a made-up environment.
 */
#include "components/single_instance/instance_names.hpp"

#include <algorithm>
#include <cstdlib>
#include <gio/gio.h>
#include <unistd.h>

namespace velum::single_instance {
namespace {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

bool is_utf8(std::string_view text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Wraps the error code and its text so each check can return the failure in one line.
std::unexpected<StartFailure> failure(StartError error, std::string description) {
    return std::unexpected(StartFailure{error, std::move(description)});
}

} // namespace

std::expected<InstanceNames, StartFailure> instance_names(std::string_view app_identifier) {
    auto bus_name = std::string(app_identifier) + std::string(BUS_NAME_SUFFIX);
    // The UTF-8 test runs before the D-Bus checks. A unique name (one starting with ':') passes
    // g_dbus_is_name but cannot be requested, so it is refused too.
    if (!is_utf8(bus_name) || !g_dbus_is_name(bus_name.c_str()) ||
        g_dbus_is_unique_name(bus_name.c_str())) {
        return failure(StartError::invalid_bus_name,
                       "\"" + bus_name + "\" is not a valid D-Bus bus name");
    }
    // For "org.sample.my-app", the bus name "org.sample.my-app.SingleInstance" becomes
    // "/org/sample/my_app/SingleInstance", since '-' is allowed in bus names but not in object
    // path elements.
    auto object_path = bus_name;
    std::ranges::replace(object_path, '.', '/');
    std::ranges::replace(object_path, '-', '_');
    if (!object_path.starts_with('/')) {
        object_path.insert(0, 1, '/');
    }
    // The derived path is still checked on its own before anything is returned.
    if (!g_variant_is_object_path(object_path.c_str())) {
        return failure(StartError::invalid_object_path,
                       "\"" + object_path + "\" is not a valid D-Bus object path");
    }
    return InstanceNames{std::move(bus_name), std::move(object_path)};
}

BusEnvironment BusEnvironment::of_this_process() {
    return {environment_value("DBUS_SESSION_BUS_ADDRESS"), environment_value("XDG_RUNTIME_DIR"),
            static_cast<unsigned>(::geteuid())};
}

std::expected<std::string, StartFailure> session_bus_address(const BusEnvironment& environment) {
    std::string address;
    // A set but non-UTF-8 DBUS_SESSION_BUS_ADDRESS is treated as unset and the fallback is used.
    if (environment.session_bus_address && is_utf8(*environment.session_bus_address)) {
        address = *environment.session_bus_address;
    } else {
        // With XDG_RUNTIME_DIR unset and effective uid 1000, the address is
        // "unix:path=/run/user/1000/bus".
        const auto runtime_dir = environment.runtime_dir.value_or(
            "/run/user/" + std::to_string(environment.effective_uid));
        address = "unix:path=" + runtime_dir + "/bus";
    }
    // Both the variable's value and the derived path go through this check, so a runtime folder
    // that breaks the address fails here.
    if (!g_dbus_is_address(address.c_str())) {
        return failure(StartError::malformed_bus_address,
                       "\"" + address + "\" is not a valid D-Bus address");
    }
    return address;
}

} // namespace velum::single_instance

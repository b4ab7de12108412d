#pragma once
// The names under which the first instance can be reached: its bus name, its object path and the
// address of the session bus.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace velum::single_instance {

inline constexpr std::string_view BUS_NAME_SUFFIX = ".SingleInstance";
inline constexpr std::string_view INSTANCE_INTERFACE = "org.SingleInstance.DBus";
inline constexpr std::string_view EXECUTE_CALLBACK = "ExecuteCallback";

enum class StartError : std::uint8_t {
    invalid_bus_name,
    invalid_object_path,
    malformed_bus_address,
    no_thread, // the connection's own thread could not be started
};

struct StartFailure {
    StartError error;
    std::string description;
};

struct InstanceNames {
    std::string bus_name;    // INSTANCE_BUS_NAME
    std::string object_path; // INSTANCE_OBJECT_PATH
};

// The bus name app_identifier + ".SingleInstance" and the object path made from it ("." becomes
// "/", "-" becomes "_", "/" in front); each must be valid for D-Bus.
std::expected<InstanceNames, StartFailure> instance_names(std::string_view app_identifier);

// What the session bus address depends on.
struct BusEnvironment {
    std::optional<std::string> session_bus_address; // DBUS_SESSION_BUS_ADDRESS
    std::optional<std::string> runtime_dir;         // XDG_RUNTIME_DIR
    unsigned effective_uid = 0;

    static BusEnvironment of_this_process();
};

// DBUS_SESSION_BUS_ADDRESS when set and valid UTF-8, else "unix:path=" + the runtime folder
// (XDG_RUNTIME_DIR, else "/run/user/" + the effective user id) + "/bus". Fails when the address
// is not a D-Bus address.
std::expected<std::string, StartFailure> session_bus_address(const BusEnvironment& environment);

} // namespace velum::single_instance

#pragma once
// Registration of this program as the desktop's handler of its deep-link schemes: the scheme
// handler entry file, then update-desktop-database and xdg-mime.
#include "components/deep_link/handler_entry.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velum::deep_link {

inline constexpr std::string_view UPDATE_DESKTOP_DATABASE = "update-desktop-database";
inline constexpr std::string_view XDG_MIME = "xdg-mime";
inline constexpr std::string_view DEFAULT_APPLICATIONS_SECTION = "Default Applications";
inline constexpr std::string_view MIMEAPPS_FILE = "mimeapps.list";

enum class RegistrationError : std::uint8_t {
    no_executable,    // the executable's path cannot be determined
    no_data_folder,   // neither XDG_DATA_HOME nor HOME gives a user data folder
    no_config_folder, // neither XDG_CONFIG_HOME nor HOME gives a user configuration folder
    file_failure,     // a folder or file could not be created, read or written
    invalid_file,     // mimeapps.list is not a valid INI file
    tool_not_started, // update-desktop-database or xdg-mime could not be started
};

struct RegistrationFailure {
    RegistrationError error;
    std::string description;
};

// The entry of the running program, from its executable (/proc/self/exe) and the environment.
std::expected<HandlerEntry, RegistrationFailure>
this_program_entry(std::optional<std::string_view> product_name);

// Writes or updates the entry file for scheme, then runs update-desktop-database and xdg-mime.
std::expected<void, RegistrationFailure> register_scheme(const HandlerEntry& entry,
                                                         std::string_view scheme);

// Registers each scheme in order for the running program; stops at the first failure. No schemes
// means nothing to do.
std::expected<void, RegistrationFailure>
register_schemes(std::span<const std::string> schemes,
                 std::optional<std::string_view> product_name);

// Whether `xdg-mime query default` names the entry's file for scheme.
std::expected<bool, RegistrationFailure> is_registered(const HandlerEntry& entry,
                                                       std::string_view scheme);

// Removes scheme's default from the user's mimeapps.list when that default is the entry's file.
std::expected<void, RegistrationFailure> unregister(const HandlerEntry& entry,
                                                    std::string_view scheme);

} // namespace velum::deep_link

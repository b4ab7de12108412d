#pragma once
// The scheme handler entry: the desktop entry file that makes this program the desktop's handler
// of its deep-link schemes, and the rules that place, name and fill it.
#include "components/deep_link/ini.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velum::deep_link {

inline constexpr std::string_view DESKTOP_ENTRY_SECTION = "Desktop Entry";
inline constexpr std::string_view HANDLER_FILE_SUFFIX = "-handler.desktop";
inline constexpr std::string_view SCHEME_MIME_PREFIX = "x-scheme-handler/";

struct HandlerEntry {
    std::filesystem::path applications_folder;
    std::string file_name;
    std::string name; // the Name value
    std::string exec; // the Exec value, quoted for a desktop launcher

    std::filesystem::path path() const { return applications_folder / file_name; }
};

// "x-scheme-handler/" + scheme.
std::string scheme_mime_type(std::string_view scheme);

// The Exec value that starts program_path with the link as its one argument. The path is quoted
// by the Desktop Entry Specification's rules for arguments, so that a launcher runs exactly that
// path whatever characters it holds.
std::string exec_value(std::string_view program_path);

// The path that the desktop should start: the AppImage file when this program runs from a mounted
// AppImage (appimage set and the executable below temp_folder + "/.mount_"), else the executable.
std::string program_path(const std::filesystem::path& executable,
                         std::optional<std::string_view> appimage, std::string_view temp_folder);

// The user data folder by the XDG Base Directory rules: XDG_DATA_HOME when it is absolute, else
// HOME + "/.local/share"; nothing without either.
std::optional<std::filesystem::path> user_data_folder(std::optional<std::string_view> xdg_data_home,
                                                      std::optional<std::string_view> home);

// The entry for an executable, with the folder, AppImage and temporary folder taken from the
// process environment. Nothing when there is no user data folder.
std::optional<HandlerEntry> handler_entry_for(const std::filesystem::path& executable,
                                              std::optional<std::string_view> product_name);

// The content of a new entry file for one scheme.
ini::Document new_entry_document(const HandlerEntry& entry, std::string_view mime_type);

// Brings an existing "Desktop Entry" section up to date: the MIME type merged into MimeType, Exec
// replaced when it differs, both moved to the end. Answers whether the file needs writing.
bool update_entry_section(ini::Section& section, std::string_view mime_type, std::string_view exec);

} // namespace velum::deep_link

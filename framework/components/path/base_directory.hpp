#pragma once
// The folders that pages may name by number in "resolve_directory": the user's XDG folders and
// the application's own folders, which carry the application identifier.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace velum::path {

// The numbers are what the page API sends; they never change meaning.
enum class BaseDirectory : std::uint8_t {
    audio = 1,
    cache,
    config,
    data,
    local_data,
    document,
    download,
    picture,
    public_share,
    video,
    resource,
    temp,
    app_config,
    app_data,
    app_local_data,
    app_cache,
    app_log,
    desktop,
    executable,
    font,
    home,
    runtime,
    template_files,
};

inline constexpr std::uint8_t FIRST_BASE_DIRECTORY = 1;
inline constexpr std::uint8_t LAST_BASE_DIRECTORY = 23;

std::optional<BaseDirectory> base_directory(std::uint64_t number) noexcept;

// What the user's session says about its folders. The optional ones may be unset: the special
// folders of xdg-user-dirs, and the XDG variables that have no fallback.
struct UserFolders {
    std::string home;
    std::string config;
    std::string data;
    std::string cache;
    std::string temp;
    // Where the user's own programs go: XDG_BIN_HOME, else ".local/bin" in the home folder.
    std::string executables;
    // Where the running program lies.
    std::string program_folder;
    std::optional<std::string> runtime;
    std::optional<std::string> desktop;
    std::optional<std::string> documents;
    std::optional<std::string> downloads;
    std::optional<std::string> music;
    std::optional<std::string> pictures;
    std::optional<std::string> public_share;
    std::optional<std::string> templates;
    std::optional<std::string> videos;
};

// The folder's path, or a failure text naming the folder when the session has none.
std::expected<std::string, std::string>
resolve_base(BaseDirectory directory, const UserFolders& folders, std::string_view identifier);

// This process's folders, as GLib reads them from the environment and xdg-user-dirs.
UserFolders user_folders();

} // namespace velum::path

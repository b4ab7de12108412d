/*
 * Resolves the numbered base directories of the page API to paths. user_folders reads the
 * session's folders through GLib and the environment. resolve_base maps a BaseDirectory to one of
 * those folders. For the app-specific ones it joins the application identifier, or a fixed name,
 * under the config, data or cache folder. It fails with a text naming the folder when an optional
 * one is unset. base_directory checks a page's number before it is cast to the enum.
 */
#include "components/path/base_directory.hpp"

#include "app/glib_ptr.hpp"
#include "components/path/posix_path.hpp"

#include <array>
#include <glib.h>

namespace velum::path {
namespace {

using Result = std::expected<std::string, std::string>;

// Example: known("music", nullopt) gives "the music folder is not set for this user".
Result known(std::string_view name, const std::optional<std::string>& folder) {
    if (!folder) {
        return std::unexpected("the " + std::string(name) + " folder is not set for this user");
    }
    return *folder;
}

// Joins through posix_path's join; app_log applies it twice, giving the identifier's folder under
// data and then "logs" inside it.
std::string under(std::string_view base, std::string_view name) {
    const std::array<std::string, 2> parts{std::string(base), std::string(name)};
    return join(parts);
}

std::optional<std::string> special(GUserDirectory which) {
    // GLib returns null when the session has no such folder; the text is copied into the string.
    const char* folder = g_get_user_special_dir(which);
    return folder == nullptr ? std::nullopt : std::optional<std::string>(folder);
}

std::optional<std::string> absolute_variable(const char* name) {
    const char* value = g_getenv(name);
    // A relative value counts as unset, since the XDG rules require absolute paths.
    if (value == nullptr || !is_absolute(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string program_folder() {
    // The link names the running executable; when it cannot be read, or dirname gives nothing, the
    // current folder "." is used.
    const GCharPtr target(g_file_read_link("/proc/self/exe", nullptr));
    if (!target) {
        return ".";
    }
    return dirname(target.get()).value_or(".");
}

} // namespace

std::optional<BaseDirectory> base_directory(std::uint64_t number) noexcept {
    // Checked before the cast. The values run without gaps from 1 to 23, so any number in range
    // names an enumerator, and 0 or 24 give nullopt.
    if (number < FIRST_BASE_DIRECTORY || number > LAST_BASE_DIRECTORY) {
        return std::nullopt;
    }
    return static_cast<BaseDirectory>(number);
}

Result resolve_base(BaseDirectory directory, const UserFolders& folders,
                    std::string_view identifier) {
    switch (directory) {
    case BaseDirectory::audio:
        return known("music", folders.music);
    case BaseDirectory::cache:
        return folders.cache;
    case BaseDirectory::config:
        return folders.config;
    case BaseDirectory::data:
    // Local data shares the data folder, and app_local_data below does the same with app_data.
    case BaseDirectory::local_data:
        return folders.data;
    case BaseDirectory::document:
        return known("documents", folders.documents);
    case BaseDirectory::download:
        return known("downloads", folders.downloads);
    case BaseDirectory::picture:
        return known("pictures", folders.pictures);
    case BaseDirectory::public_share:
        return known("public share", folders.public_share);
    case BaseDirectory::video:
        return known("videos", folders.videos);
    case BaseDirectory::resource:
        return folders.program_folder;
    case BaseDirectory::temp:
        return folders.temp;
    case BaseDirectory::app_config:
        return under(folders.config, identifier);
    case BaseDirectory::app_data:
    case BaseDirectory::app_local_data:
        return under(folders.data, identifier);
    case BaseDirectory::app_cache:
        return under(folders.cache, identifier);
    case BaseDirectory::app_log:
        return under(under(folders.data, identifier), "logs");
    case BaseDirectory::desktop:
        return known("desktop", folders.desktop);
    case BaseDirectory::executable:
        return folders.executables;
    case BaseDirectory::font:
        // Fonts lie in "fonts" under the data folder, not under the identifier.
        return under(folders.data, "fonts");
    case BaseDirectory::home:
        return folders.home;
    case BaseDirectory::runtime:
        return known("runtime", folders.runtime);
    case BaseDirectory::template_files:
        return known("templates", folders.templates);
    }
    // Reached only for a value that names no enumerator.
    return std::unexpected(std::string("unknown base directory"));
}

UserFolders user_folders() {
    // The fallback for `executables` is built from this home folder.
    const std::string home = g_get_home_dir();
    return UserFolders{
        .home = home,
        .config = g_get_user_config_dir(),
        .data = g_get_user_data_dir(),
        .cache = g_get_user_cache_dir(),
        .temp = g_get_tmp_dir(),
        .executables = absolute_variable("XDG_BIN_HOME").value_or(home + "/.local/bin"),
        .program_folder = program_folder(),
        .runtime = absolute_variable("XDG_RUNTIME_DIR"),
        .desktop = special(G_USER_DIRECTORY_DESKTOP),
        .documents = special(G_USER_DIRECTORY_DOCUMENTS),
        .downloads = special(G_USER_DIRECTORY_DOWNLOAD),
        .music = special(G_USER_DIRECTORY_MUSIC),
        .pictures = special(G_USER_DIRECTORY_PICTURES),
        .public_share = special(G_USER_DIRECTORY_PUBLIC_SHARE),
        .templates = special(G_USER_DIRECTORY_TEMPLATES),
        .videos = special(G_USER_DIRECTORY_VIDEOS),
    };
}

} // namespace velum::path

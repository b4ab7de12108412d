#pragma once
// Where web views that name no data folder of their own keep their website data: the folder
// named by the application identifier under the user's local data folder, their cache under the
// user's cache folder, and their cookies on disk there, so that a sign-in survives a restart.
#include "app/glib_ptr.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace velum {

struct WebsiteDataFolders {
    std::string data;
    std::string cache;
    std::string cookies; // an SQLite file inside `data`
};

// XDG base directory rules: a variable counts only when it holds an absolute path; otherwise
// ".local/share" and ".cache" in the home folder.
WebsiteDataFolders website_data_folders(std::string_view identifier,
                                        std::optional<std::string_view> xdg_data_home,
                                        std::optional<std::string_view> xdg_cache_home,
                                        std::string_view home);

// website_data_folders with this process's environment.
WebsiteDataFolders website_data_folders(std::string_view identifier);

// A web context whose website data, cache and cookies live in these folders.
GObjectPtr<WebKitWebContext> make_web_context(const WebsiteDataFolders& folders);

} // namespace velum

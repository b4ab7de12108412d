/*
 * Works out the data, cache and cookie paths for an application identifier from the XDG variables
 * and the home folder, then builds a WebKit web context that keeps website data, cache and cookies
 * there. The four-argument website_data_folders takes the environment as arguments and reads
 * nothing itself; the one-argument form reads the process environment and forwards to it, and
 * make_web_context takes the folders it returns.
 */
#include "window/website_data.hpp"

#include <cstdlib>

namespace velum {
namespace {

using WebsiteDataManagerPtr = GObjectPtr<WebKitWebsiteDataManager>;

std::string base_folder(std::optional<std::string_view> variable, std::string_view home,
                        std::string_view fallback) {
    // Only a non-empty value starting with '/' counts; an unset, empty or relative value such as
    // "data" falls back, so home "/home/u" with fallback ".cache" gives "/home/u/.cache".
    if (variable && !variable->empty() && variable->front() == '/') {
        return std::string(*variable);
    }
    return std::string(home) + "/" + std::string(fallback);
}

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, which becomes nullopt; a set but empty value comes
    // back as an empty view, which base_folder rejects as well.
    if (value == nullptr) {
        return std::nullopt;
    }
    return value;
}

} // namespace

WebsiteDataFolders website_data_folders(std::string_view identifier,
                                        std::optional<std::string_view> xdg_data_home,
                                        std::optional<std::string_view> xdg_cache_home,
                                        std::string_view home) {
    const std::string name(identifier);
    std::string data = base_folder(xdg_data_home, home, ".local/share") + "/" + name;
    std::string cache = base_folder(xdg_cache_home, home, ".cache") + "/" + name;
    // With identifier "app", home "/h" and no XDG variables, this is
    // "/h/.local/share/app/cookies.sqlite".
    std::string cookies = data + "/cookies.sqlite";
    return {std::move(data), std::move(cache), std::move(cookies)};
}

WebsiteDataFolders website_data_folders(std::string_view identifier) {
    // g_get_home_dir falls back to the password database when HOME is unset.
    return website_data_folders(identifier, environment("XDG_DATA_HOME"),
                                environment("XDG_CACHE_HOME"), g_get_home_dir());
}

GObjectPtr<WebKitWebContext> make_web_context(const WebsiteDataFolders& folders) {
    const WebsiteDataManagerPtr manager = take_ref(
        webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                        "base-cache-directory", folders.cache.c_str(), nullptr));
    auto context = take_ref(webkit_web_context_new_with_website_data_manager(manager.get()));
    // Without persistent storage the cookie manager keeps cookies in memory only.
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), folders.cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return context;
}

} // namespace velum

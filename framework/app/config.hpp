#pragma once
// The configuration record: the application's identity and the settings that the framework and
// its components read. Every field starts at the framework's default; an application sets what
// it needs and leaves the rest.
#include "url/url.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velum {

// A window that the framework opens by itself when the event loop starts.
struct WindowConfig {
    std::string label;
    url::Url url;
    std::string title{};
    double width = 800;
    double height = 600;
    std::optional<double> min_width{};
    std::optional<double> min_height{};
    bool center = false;
    bool visible = true;
    // Run at document start in the main frame only, in this order.
    std::vector<std::string> initialization_scripts{};
};

// A content security policy: one text, or sources per directive.
using Csp = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

struct FsScope {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
    // Whether a pattern must spell out a leading "." to match it; only with allow and deny lists.
    std::optional<bool> require_literal_leading_dot;
};

// The optional protocol that would serve files of the user's disk to pages by path.
struct AssetProtocolConfig {
    FsScope scope;
    bool enable = false;
};

struct BrownfieldPattern {};
struct IsolationPattern {
    std::string dir;
};
// How page requests reach the application: directly, or through an isolation frame.
using SecurityPattern = std::variant<BrownfieldPattern, IsolationPattern>;

// Off, or the directives that keep the framework from completing their policy for local content.
using DisabledCspModification = std::variant<bool, std::vector<std::string>>;

struct SecurityConfig {
    std::optional<Csp> csp;
    std::optional<Csp> dev_csp;
    bool freeze_prototype = false;
    DisabledCspModification dangerous_disable_asset_csp_modification = false;
    AssetProtocolConfig asset_protocol;
    SecurityPattern pattern = BrownfieldPattern{};
    // Capability identifiers, or whole capabilities as JSON.
    std::vector<nlohmann::json> capabilities;
    std::optional<std::map<std::string, std::string>> headers;
};

struct TrayIconConfig {
    std::optional<std::string> id;
    std::string icon_path;
    bool icon_as_template = false;
    bool menu_on_left_click = true;
    std::optional<std::string> title;
    std::optional<std::string> tooltip;
};

struct AppConfig {
    std::vector<WindowConfig> windows;
    SecurityConfig security;
    std::optional<TrayIconConfig> tray_icon;
    bool macos_private_api = false;
    bool with_global_api = false;
    bool enable_gtk_app_id = false;
};

struct BuildConfig {
    std::optional<std::string> runner;
    std::optional<url::Url> dev_url;
    // Relative to the folder of the application's sources.
    std::optional<std::string> frontend_dist;
    std::optional<std::string> before_dev_command;
    std::optional<std::string> before_build_command;
    std::optional<std::string> before_bundle_command;
    std::optional<std::vector<std::string>> features;
    bool remove_unused_commands = false;
    std::vector<std::string> additional_watch_folders;
};

struct AllTargets {};
// The package types to make: all of them, or the named ones.
using BundleTargets = std::variant<AllTargets, std::vector<std::string>>;

struct FileAssociation {
    std::vector<std::string> ext;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> mime_type;
};

// Settings of one packaging format; empty means every setting at its default.
using PackagingSettings = std::map<std::string, nlohmann::json>;

struct LinuxPackaging {
    PackagingSettings appimage;
    PackagingSettings deb;
    PackagingSettings rpm;
};

struct BundleConfig {
    bool active = false;
    BundleTargets targets = AllTargets{};
    bool create_updater_artifacts = false;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::vector<std::string> icon;
    std::optional<std::vector<std::string>> resources;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> license_file;
    std::optional<std::string> category;
    std::optional<std::vector<FileAssociation>> file_associations;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
    std::optional<std::vector<std::string>> external_bin;
    PackagingSettings windows;
    LinuxPackaging linux_desktop;
    PackagingSettings macos;
    PackagingSettings ios;
    PackagingSettings android;
};

// Component settings by component name.
using ComponentConfig = std::map<std::string, nlohmann::json>;

struct Config {
    std::optional<std::string> schema;
    std::optional<std::string> product_name;
    std::optional<std::string> main_binary_name;
    std::optional<std::string> version;
    std::string identifier;
    AppConfig app;
    BuildConfig build;
    BundleConfig bundle;
    ComponentConfig components;
};

} // namespace velum

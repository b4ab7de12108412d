/*
 * Holds the constant tables of the permission catalogue. For each component there is a full
 * command list and a list of default commands, and MANIFESTS gathers them; the core default set
 * sits beside them. The arrays stay in an unnamed namespace and are exposed only through the two
 * constinit spans at the end, which the catalogue builder iterates. Each default list keeps its
 * own order, since that order becomes the order of the default set. For menu, path, resources and
 * tray the default lists name every command; for webview, window and deep-link they name only
 * some.
 */
#include "context/catalogue_data.hpp"

#include <array>

namespace mirvex {
namespace {

using std::string_view_literals::operator""sv;

// One reference per core component in MANIFESTS, formed as its key plus ":default". deep-link,
// whose key has no "core:" prefix, has no entry here.
constexpr std::array CORE_DEFAULT{
    "core:path:default"sv,      "core:event:default"sv, "core:window:default"sv,
    "core:webview:default"sv,   "core:app:default"sv,   "core:image:default"sv,
    "core:resources:default"sv, "core:menu:default"sv,  "core:tray:default"sv,
};

constexpr std::array APP_COMMANDS{
    "app_hide"sv,
    "app_show"sv,
    "bundle_type"sv,
    "default_window_icon"sv,
    "fetch_data_store_identifiers"sv,
    "identifier"sv,
    "name"sv,
    "register_listener"sv,
    "remove_data_store"sv,
    "remove_listener"sv,
    "set_app_theme"sv,
    "set_dock_visibility"sv,
    "supports_multiple_windows"sv,
    "velum_version"sv,
    "version"sv,
};
// The command access table mirrors each default list in its rows. A row is "plugin:", the
// component name without "core:", a "|" and the command, for example plugin:app|version. Nothing
// derives one list from the other, so changing a default list needs the matching row change there.
constexpr std::array APP_DEFAULT{
    "version"sv,         "name"sv,
    "velum_version"sv,   "identifier"sv,
    "bundle_type"sv,     "register_listener"sv,
    "remove_listener"sv, "supports_multiple_windows"sv,
};

constexpr std::array EVENT_COMMANDS{"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
constexpr std::array EVENT_DEFAULT{"listen"sv, "unlisten"sv, "emit"sv, "emit_to"sv};

constexpr std::array IMAGE_COMMANDS{"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};
constexpr std::array IMAGE_DEFAULT{"new"sv, "from_bytes"sv, "from_path"sv, "rgba"sv, "size"sv};

constexpr std::array MENU_COMMANDS{
    "append"sv,
    "create_default"sv,
    "get"sv,
    "insert"sv,
    "is_checked"sv,
    "is_enabled"sv,
    "items"sv,
    "new"sv,
    "popup"sv,
    "prepend"sv,
    "remove"sv,
    "remove_at"sv,
    "set_accelerator"sv,
    "set_as_app_menu"sv,
    "set_as_help_menu_for_nsapp"sv,
    "set_as_window_menu"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_checked"sv,
    "set_enabled"sv,
    "set_icon"sv,
    "set_text"sv,
    "text"sv,
};
// The same members as MENU_COMMANDS in a different order, so the default set names the allow-
// permission of every menu command.
constexpr std::array MENU_DEFAULT{
    "new"sv,
    "append"sv,
    "prepend"sv,
    "insert"sv,
    "remove"sv,
    "remove_at"sv,
    "items"sv,
    "get"sv,
    "popup"sv,
    "create_default"sv,
    "set_as_app_menu"sv,
    "set_as_window_menu"sv,
    "text"sv,
    "set_text"sv,
    "is_enabled"sv,
    "set_enabled"sv,
    "set_accelerator"sv,
    "set_as_windows_menu_for_nsapp"sv,
    "set_as_help_menu_for_nsapp"sv,
    "is_checked"sv,
    "set_checked"sv,
    "set_icon"sv,
};

constexpr std::array PATH_COMMANDS{
    "basename"sv, "dirname"sv,   "extname"sv, "is_absolute"sv,
    "join"sv,     "normalize"sv, "resolve"sv, "resolve_directory"sv,
};
constexpr std::array PATH_DEFAULT{
    "resolve_directory"sv, "resolve"sv, "normalize"sv, "join"sv,
    "dirname"sv,           "extname"sv, "basename"sv,  "is_absolute"sv,
};

constexpr std::array RESOURCES_COMMANDS{"close"sv};
constexpr std::array RESOURCES_DEFAULT{"close"sv};

constexpr std::array TRAY_COMMANDS{
    "get_by_id"sv,
    "new"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_menu"sv,
    "set_show_menu_on_left_click"sv,
    "set_temp_dir_path"sv,
    "set_title"sv,
    "set_tooltip"sv,
    "set_visible"sv,
};
constexpr std::array TRAY_DEFAULT{
    "new"sv,
    "get_by_id"sv,
    "remove_by_id"sv,
    "set_icon"sv,
    "set_menu"sv,
    "set_tooltip"sv,
    "set_title"sv,
    "set_visible"sv,
    "set_temp_dir_path"sv,
    "set_icon_as_template"sv,
    "set_icon_with_as_template"sv,
    "set_show_menu_on_left_click"sv,
};

constexpr std::array WEBVIEW_COMMANDS{
    "clear_all_browsing_data"sv,
    "create_webview"sv,
    "create_webview_window"sv,
    "get_all_webviews"sv,
    "internal_toggle_devtools"sv,
    "print"sv,
    "reparent"sv,
    "set_webview_auto_resize"sv,
    "set_webview_background_color"sv,
    "set_webview_focus"sv,
    "set_webview_position"sv,
    "set_webview_size"sv,
    "set_webview_zoom"sv,
    "webview_close"sv,
    "webview_hide"sv,
    "webview_position"sv,
    "webview_show"sv,
    "webview_size"sv,
};
// Only four of the eighteen webview commands are defaults. The create, close, show, hide, print,
// reparent and set_ commands stay outside the default set.
constexpr std::array WEBVIEW_DEFAULT{
    "get_all_webviews"sv,
    "webview_position"sv,
    "webview_size"sv,
    "internal_toggle_devtools"sv,
};

constexpr std::array WINDOW_COMMANDS{
    "activity_name"sv,
    "available_monitors"sv,
    "center"sv,
    "close"sv,
    "create"sv,
    "current_monitor"sv,
    "cursor_position"sv,
    "destroy"sv,
    "get_all_windows"sv,
    "hide"sv,
    "inner_position"sv,
    "inner_size"sv,
    "internal_toggle_maximize"sv,
    "is_always_on_top"sv,
    "is_closable"sv,
    "is_decorated"sv,
    "is_enabled"sv,
    "is_focused"sv,
    "is_fullscreen"sv,
    "is_maximizable"sv,
    "is_maximized"sv,
    "is_minimizable"sv,
    "is_minimized"sv,
    "is_resizable"sv,
    "is_visible"sv,
    "maximize"sv,
    "minimize"sv,
    "monitor_from_point"sv,
    "outer_position"sv,
    "outer_size"sv,
    "primary_monitor"sv,
    "request_user_attention"sv,
    "scale_factor"sv,
    "scene_identifier"sv,
    "set_always_on_bottom"sv,
    "set_always_on_top"sv,
    "set_background_color"sv,
    "set_badge_count"sv,
    "set_badge_label"sv,
    "set_closable"sv,
    "set_content_protected"sv,
    "set_cursor_grab"sv,
    "set_cursor_icon"sv,
    "set_cursor_position"sv,
    "set_cursor_visible"sv,
    "set_decorations"sv,
    "set_effects"sv,
    "set_enabled"sv,
    "set_focus"sv,
    "set_focusable"sv,
    "set_fullscreen"sv,
    "set_icon"sv,
    "set_ignore_cursor_events"sv,
    "set_max_size"sv,
    "set_maximizable"sv,
    "set_min_size"sv,
    "set_minimizable"sv,
    "set_overlay_icon"sv,
    "set_position"sv,
    "set_progress_bar"sv,
    "set_resizable"sv,
    "set_shadow"sv,
    "set_simple_fullscreen"sv,
    "set_size"sv,
    "set_size_constraints"sv,
    "set_skip_taskbar"sv,
    "set_theme"sv,
    "set_title"sv,
    "set_title_bar_style"sv,
    "set_visible_on_all_workspaces"sv,
    "show"sv,
    "start_dragging"sv,
    "start_resize_dragging"sv,
    "theme"sv,
    "title"sv,
    "toggle_maximize"sv,
    "unmaximize"sv,
    "unminimize"sv,
};
// None of the set_, show, hide, close, create, destroy, maximize, minimize or dragging commands is
// among these 28 defaults.
constexpr std::array WINDOW_DEFAULT{
    "get_all_windows"sv,    "scale_factor"sv,
    "inner_position"sv,     "outer_position"sv,
    "inner_size"sv,         "outer_size"sv,
    "is_fullscreen"sv,      "is_minimized"sv,
    "is_maximized"sv,       "is_focused"sv,
    "is_decorated"sv,       "is_resizable"sv,
    "is_maximizable"sv,     "is_minimizable"sv,
    "is_closable"sv,        "is_visible"sv,
    "is_enabled"sv,         "title"sv,
    "current_monitor"sv,    "primary_monitor"sv,
    "monitor_from_point"sv, "available_monitors"sv,
    "cursor_position"sv,    "theme"sv,
    "is_always_on_top"sv,   "activity_name"sv,
    "scene_identifier"sv,   "internal_toggle_maximize"sv,
};

constexpr std::array DEEP_LINK_COMMANDS{"get_current"sv, "is_registered"sv, "register"sv,
                                        "unregister"sv};
// register, unregister and is_registered still get allow- and deny- permissions. They stay out of
// the default set and out of the access table's rows.
constexpr std::array DEEP_LINK_DEFAULT{"get_current"sv};

// Keys are in byte order, as COMPONENT_MANIFESTS promises: every "core:" key sorts before
// "deep-link" because 'c' precedes 'd'. The spans view the arrays above, which have static
// storage, so the views stay valid for the whole run.
constexpr std::array MANIFESTS{
    ManifestData{"core:app", APP_COMMANDS, APP_DEFAULT},
    ManifestData{"core:event", EVENT_COMMANDS, EVENT_DEFAULT},
    ManifestData{"core:image", IMAGE_COMMANDS, IMAGE_DEFAULT},
    ManifestData{"core:menu", MENU_COMMANDS, MENU_DEFAULT},
    ManifestData{"core:path", PATH_COMMANDS, PATH_DEFAULT},
    ManifestData{"core:resources", RESOURCES_COMMANDS, RESOURCES_DEFAULT},
    ManifestData{"core:tray", TRAY_COMMANDS, TRAY_DEFAULT},
    ManifestData{"core:webview", WEBVIEW_COMMANDS, WEBVIEW_DEFAULT},
    ManifestData{"core:window", WINDOW_COMMANDS, WINDOW_DEFAULT},
    ManifestData{"deep-link", DEEP_LINK_COMMANDS, DEEP_LINK_DEFAULT},
};

} // namespace

// constinit makes both spans constant-initialized. Code running during another file's dynamic
// initialization can therefore read them without depending on initialization order.
constinit const std::span<const std::string_view> CORE_DEFAULT_SET{CORE_DEFAULT};
constinit const std::span<const ManifestData> COMPONENT_MANIFESTS{MANIFESTS};

} // namespace mirvex

// Names its header by path so that builds without the context's include folder (the fuzz
// target) compile it too.
#include "context/access_table.hpp"

#include "context/test_fault.hpp"

#include <vector>

namespace mirvex {
namespace {

using std::string_view_literals::operator""sv;

// The page command open_external, then the commands that the default sets of "core" and
// "deep-link" allow, in byte order.
constexpr std::array ROWS{
    "open_external"sv,
    "plugin:app|bundle_type"sv,
    "plugin:app|identifier"sv,
    "plugin:app|name"sv,
    "plugin:app|register_listener"sv,
    "plugin:app|remove_listener"sv,
    "plugin:app|supports_multiple_windows"sv,
    "plugin:app|velum_version"sv,
    "plugin:app|version"sv,
    "plugin:deep-link|get_current"sv,
    "plugin:event|emit"sv,
    "plugin:event|emit_to"sv,
    "plugin:event|listen"sv,
    "plugin:event|unlisten"sv,
    "plugin:image|from_bytes"sv,
    "plugin:image|from_path"sv,
    "plugin:image|new"sv,
    "plugin:image|rgba"sv,
    "plugin:image|size"sv,
    "plugin:menu|append"sv,
    "plugin:menu|create_default"sv,
    "plugin:menu|get"sv,
    "plugin:menu|insert"sv,
    "plugin:menu|is_checked"sv,
    "plugin:menu|is_enabled"sv,
    "plugin:menu|items"sv,
    "plugin:menu|new"sv,
    "plugin:menu|popup"sv,
    "plugin:menu|prepend"sv,
    "plugin:menu|remove"sv,
    "plugin:menu|remove_at"sv,
    "plugin:menu|set_accelerator"sv,
    "plugin:menu|set_as_app_menu"sv,
    "plugin:menu|set_as_help_menu_for_nsapp"sv,
    "plugin:menu|set_as_window_menu"sv,
    "plugin:menu|set_as_windows_menu_for_nsapp"sv,
    "plugin:menu|set_checked"sv,
    "plugin:menu|set_enabled"sv,
    "plugin:menu|set_icon"sv,
    "plugin:menu|set_text"sv,
    "plugin:menu|text"sv,
    "plugin:path|basename"sv,
    "plugin:path|dirname"sv,
    "plugin:path|extname"sv,
    "plugin:path|is_absolute"sv,
    "plugin:path|join"sv,
    "plugin:path|normalize"sv,
    "plugin:path|resolve"sv,
    "plugin:path|resolve_directory"sv,
    "plugin:resources|close"sv,
    "plugin:tray|get_by_id"sv,
    "plugin:tray|new"sv,
    "plugin:tray|remove_by_id"sv,
    "plugin:tray|set_icon"sv,
    "plugin:tray|set_icon_as_template"sv,
    "plugin:tray|set_icon_with_as_template"sv,
    "plugin:tray|set_menu"sv,
    "plugin:tray|set_show_menu_on_left_click"sv,
    "plugin:tray|set_temp_dir_path"sv,
    "plugin:tray|set_title"sv,
    "plugin:tray|set_tooltip"sv,
    "plugin:tray|set_visible"sv,
    "plugin:webview|get_all_webviews"sv,
    "plugin:webview|internal_toggle_devtools"sv,
    "plugin:webview|webview_position"sv,
    "plugin:webview|webview_size"sv,
    "plugin:window|activity_name"sv,
    "plugin:window|available_monitors"sv,
    "plugin:window|current_monitor"sv,
    "plugin:window|cursor_position"sv,
    "plugin:window|get_all_windows"sv,
    "plugin:window|inner_position"sv,
    "plugin:window|inner_size"sv,
    "plugin:window|internal_toggle_maximize"sv,
    "plugin:window|is_always_on_top"sv,
    "plugin:window|is_closable"sv,
    "plugin:window|is_decorated"sv,
    "plugin:window|is_enabled"sv,
    "plugin:window|is_focused"sv,
    "plugin:window|is_fullscreen"sv,
    "plugin:window|is_maximizable"sv,
    "plugin:window|is_maximized"sv,
    "plugin:window|is_minimizable"sv,
    "plugin:window|is_minimized"sv,
    "plugin:window|is_resizable"sv,
    "plugin:window|is_visible"sv,
    "plugin:window|monitor_from_point"sv,
    "plugin:window|outer_position"sv,
    "plugin:window|outer_size"sv,
    "plugin:window|primary_monitor"sv,
    "plugin:window|scale_factor"sv,
    "plugin:window|scene_identifier"sv,
    "plugin:window|theme"sv,
    "plugin:window|title"sv,
};

// In the test build, the fault "window-label" makes the label fail to compile: the matcher
// cannot take a NUL.
std::string_view window_label_text() {
    // The sv literal keeps the embedded NUL, so the view is five characters long. A plain string
    // literal turned into a string_view would stop at the NUL and give an ordinary label.
    return test_fault("window-label") ? "main\0"sv : MAIN_WINDOW_LABEL;
}

// In the test build, the fault "url-pattern" leaves a group of the last pattern open.
std::array<std::string, 4> origin_texts(std::string_view app_host) {
    std::array<std::string, 4> texts = remote_origin_patterns(app_host);
    if (test_fault("url-pattern")) {
        texts.back() += '(';
    }
    return texts;
}

// The patterns that every row repeats, each compiled once: the window label and the remote
// origins, in entry order.
struct RowPatterns {
    // Placed in every entry of every row as that entry's only window pattern.
    velum::GlobPattern main_window;
    // One origin per text of remote_origin_patterns, in the same order.
    std::vector<velum::RemoteOrigin> remote_origins;
};

// Compiles the window label first and returns the error of the first pattern that fails, so a bad
// label means no origin is compiled. On success the label and all four origins are compiled, and
// row_entries never sees a partial set.
std::expected<RowPatterns, velum::AclPatternError>
compile_row_patterns(const std::array<std::string, 4>& remote_patterns) {
    auto main = velum::GlobPattern::compile(window_label_text());
    if (!main) {
        return std::unexpected(std::move(main.error()));
    }
    RowPatterns patterns{std::move(*main), {}};
    patterns.remote_origins.reserve(remote_patterns.size());
    for (const std::string& text : remote_patterns) {
        auto origin = velum::RemoteOrigin::compile(text);
        if (!origin) {
            return std::unexpected(std::move(origin.error()));
        }
        patterns.remote_origins.push_back(std::move(*origin));
    }
    return patterns;
}

// Local first, then the remote origins in order. The entries share the compiled patterns, which
// never change.
std::vector<velum::CommandAccessEntry> row_entries(const RowPatterns& patterns) {
    // Each row gets five entries: local, then the four remote origins. Each is limited to the main
    // window, and its last two fields are left empty and absent.
    std::vector<velum::CommandAccessEntry> entries;
    entries.reserve(1 + patterns.remote_origins.size());
    entries.push_back({velum::LocalOrigin{}, {patterns.main_window}, {}, std::nullopt});
    for (const velum::RemoteOrigin& origin : patterns.remote_origins) {
        entries.push_back({origin, {patterns.main_window}, {}, std::nullopt});
    }
    return entries;
}

} // namespace

std::array<std::string, 4> remote_origin_patterns(std::string_view app_host) {
    const std::string host(app_host);
    return {"https://" + host, "https://" + host + "/*", "https://www." + host,
            "https://www." + host + "/*"};
}

std::expected<velum::CommandTable, velum::AclPatternError>
command_access_table(std::string_view app_host) {
    // Compiles the patterns once, before any row is built. A bad app_host therefore fails the
    // whole call, and no partial table is returned.
    const auto patterns = compile_row_patterns(origin_texts(app_host));
    if (!patterns) {
        // patterns is const, so its error is copied into the unexpected rather than moved.
        return std::unexpected(patterns.error());
    }
    velum::CommandTable table;
    // Each row gets its own entry list, built by row_entries from the one compiled set, so nothing
    // is compiled per row.
    for (std::string_view name : ROWS) {
        table.emplace(std::string(name), row_entries(*patterns));
    }
    return table;
}

} // namespace mirvex

/*
 * Computes the handler desktop entry for an executable: its folder, its file name, its Name and
 * its quoted Exec line. The folder is "applications" under the XDG user data folder, and the file
 * name is the executable name plus "-handler.desktop". Name is the product name, falling back to
 * the file name. Exec uses the AppImage file when the program runs from a mounted AppImage. The
 * file also builds a fresh entry document for one scheme and merges a scheme into an existing
 * entry section, reporting whether anything changed.
 */
#include "components/deep_link/handler_entry.hpp"

#include "components/deep_link/environment.hpp"

#include <algorithm>
#include <ranges>

namespace velum::deep_link {
namespace {

constexpr std::string_view APPIMAGE_MOUNT_PREFIX = "/.mount_";
constexpr std::string_view DEFAULT_TEMP_FOLDER = "/tmp";
// This is appended after the quoted path, so the launcher passes the link as the single argument.
constexpr std::string_view LINK_FIELD_CODE = " %u";

// The characters that the Desktop Entry Specification requires to be escaped by a backslash
// inside a quoted Exec argument.
bool needs_backslash_in_quotes(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

std::string temp_folder() {
    const auto tmpdir = environment_value("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return std::string(tmpdir && !tmpdir->empty() ? *tmpdir : DEFAULT_TEMP_FOLDER);
}

bool lists_mime_type(std::string_view value, std::string_view mime_type) {
    // Each ';'-separated part is compared exactly, e.g. "a;b;" splits into "a", "b" and an empty
    // part.
    return std::ranges::any_of(std::views::split(value, ';'), [mime_type](auto part) {
        return std::string_view(part.begin(), part.end()) == mime_type;
    });
}

} // namespace

std::string scheme_mime_type(std::string_view scheme) {
    return std::string(SCHEME_MIME_PREFIX) + std::string(scheme);
}

std::string exec_value(std::string_view program_path) {
    // For example, the path /a$b%c yields "/a\$b%%c" %u.
    std::string exec = "\"";
    for (const char c : program_path) {
        // A lone "%" would start a field code; "%%" stands for a literal one.
        if (c == '%') {
            exec += "%%";
            continue;
        }
        if (needs_backslash_in_quotes(c)) {
            exec += '\\';
        }
        exec += c;
    }
    exec += '"';
    exec += LINK_FIELD_CODE;
    return exec;
}

std::string program_path(const std::filesystem::path& executable,
                         std::optional<std::string_view> appimage, std::string_view temp_folder) {
    const auto& native = executable.native();
    // The mount prefix is built from the given temp folder, e.g. /tmp/.mount_. Without APPIMAGE,
    // the executable path is used even from such a mount.
    const auto mount_prefix = std::string(temp_folder) + std::string(APPIMAGE_MOUNT_PREFIX);
    if (appimage && native.starts_with(mount_prefix)) {
        // Both branches repair invalid UTF-8, so the Exec value is valid text.
        return lossy_utf8(*appimage);
    }
    return lossy_utf8(native);
}

std::optional<std::filesystem::path> user_data_folder(std::optional<std::string_view> xdg_data_home,
                                                      std::optional<std::string_view> home) {
    // A relative or empty XDG_DATA_HOME is ignored. For example, with XDG_DATA_HOME unset and
    // HOME=/home/u, the result is /home/u/.local/share.
    if (xdg_data_home && xdg_data_home->starts_with('/')) {
        return std::filesystem::path(*xdg_data_home);
    }
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".local/share";
    }
    return std::nullopt;
}

std::optional<HandlerEntry> handler_entry_for(const std::filesystem::path& executable,
                                              std::optional<std::string_view> product_name) {
    const auto data_folder =
        user_data_folder(environment_value("XDG_DATA_HOME"), environment_value("HOME"));
    if (!data_folder) {
        return std::nullopt;
    }
    // For example, the executable /opt/app/run gives run-handler.desktop. Name falls back to that
    // same file name when there is no product name.
    auto file_name = lossy_utf8(executable.filename().native()) + std::string(HANDLER_FILE_SUFFIX);
    auto name = product_name ? std::string(*product_name) : file_name;
    return HandlerEntry{
        .applications_folder = *data_folder / "applications",
        .file_name = std::move(file_name),
        .name = std::move(name),
        .exec = exec_value(program_path(executable, environment_value("APPIMAGE"), temp_folder())),
    };
}

ini::Document new_entry_document(const HandlerEntry& entry, std::string_view mime_type) {
    // Exec is marked verbatim_quotes, so the leading quote of the quoted path is written as it is
    // rather than escaped. NoDisplay keeps the entry out of application menus.
    return {.sectionless = {},
            .sections = {{
                .name = std::string(DESKTOP_ENTRY_SECTION),
                .entries = {{"Type", "Application"},
                            {"Name", entry.name},
                            {"Exec", entry.exec, true},
                            {"Terminal", "false"},
                            {"MimeType", std::string(mime_type)},
                            {"NoDisplay", "true"}},
            }}};
}

bool update_entry_section(ini::Section& section, std::string_view mime_type,
                          std::string_view exec) {
    const auto* old_mime = section.find("MimeType");
    // A missing MimeType counts as empty, so the new value becomes "x-scheme-handler/s;" with a
    // trailing separator.
    const std::string old_mime_value = old_mime ? *old_mime : std::string();
    const bool mime_listed = lists_mime_type(old_mime_value, mime_type);
    auto mime_entry = ini::Entry{
        "MimeType", mime_listed ? old_mime_value : std::string(mime_type) + ";" + old_mime_value};

    const auto* old_exec = section.find("Exec");
    // Exec is compared by exact text with the value computed for this executable.
    const bool exec_replaced = !old_exec || *old_exec != exec;
    auto exec_entry =
        exec_replaced ? ini::Entry{"Exec", std::string(exec), true} : ini::Entry{"Exec", *old_exec};

    // Removing and re-appending moves both keys after every other entry, even when nothing
    // changed. The return value still reports no change in that case.
    section.remove("MimeType");
    section.remove("Exec");
    section.entries.push_back(std::move(mime_entry));
    section.entries.push_back(std::move(exec_entry));
    return !mime_listed || exec_replaced;
}

} // namespace velum::deep_link

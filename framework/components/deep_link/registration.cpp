/*
 * Registers the running program as the desktop's handler of URL schemes, and undoes that. A
 * HandlerEntry is built once from /proc/self/exe and names the entry file. register_scheme creates
 * the entry's applications folder and writes or updates that file as an INI document. It then runs
 * update-desktop-database on the folder, and xdg-mime to make the file the scheme's default.
 * unregister edits the user's mimeapps.list directly, and is_registered asks xdg-mime. Every
 * failure comes back as a RegistrationFailure whose description ends with the system error's
 * message.
 */
#include "components/deep_link/registration.hpp"

#include "components/deep_link/desktop_tools.hpp"
#include "components/deep_link/environment.hpp"
#include "components/deep_link/text_file.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace velum::deep_link {
namespace {

// Linux exposes the running executable as this symbolic link, so reading the link gives the path
// of the binary.
constexpr const char* SELF_EXECUTABLE = "/proc/self/exe";

std::unexpected<RegistrationFailure> failure(RegistrationError error, std::string description) {
    return std::unexpected(RegistrationFailure{error, std::move(description)});
}

// The message reads as action, path and the system's text, e.g. "cannot write /d/x.desktop:
// Permission denied".
std::unexpected<RegistrationFailure> file_failure(std::string_view action,
                                                  const std::filesystem::path& path,
                                                  const std::error_code& error) {
    return failure(RegistrationError::file_failure,
                   std::string(action) + " " + path.string() + ": " + error.message());
}

std::unexpected<RegistrationFailure> tool_failure(std::string_view tool,
                                                  const std::error_code& error) {
    return failure(RegistrationError::tool_not_started,
                   "cannot start " + std::string(tool) + ": " + error.message());
}

// XDG_CONFIG_HOME counts only when it is absolute; a relative or empty value falls through to
// HOME. With XDG_CONFIG_HOME unset and HOME="/h" the folder is "/h/.config"; an empty or unset
// HOME gives nothing.
std::optional<std::filesystem::path> user_config_folder() {
    const auto xdg_config_home = environment_value("XDG_CONFIG_HOME");
    if (xdg_config_home && xdg_config_home->starts_with('/')) {
        return std::filesystem::path(*xdg_config_home);
    }
    const auto home = environment_value("HOME");
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".config";
    }
    return std::nullopt;
}

// The entry file as a document; nothing when it cannot be read, is not a valid INI file or is
// empty, so that it is replaced. An empty entry is what a write cut short by a kill used to
// leave: nobody else's file, and left alone it would keep the scheme unregistered for good.
std::optional<ini::Document> read_entry_file(const std::filesystem::path& path) {
    const auto content = read_text_file(path);
    if (!content || content->empty()) {
        return std::nullopt;
    }
    // Any ReadFailure discards the old file entirely, so none of its content is carried into the
    // new entry.
    auto document = ini::read(*content);
    if (!document) {
        return std::nullopt;
    }
    return *std::move(document);
}

// The entry file holds the scheme afterwards, or was left alone
// because it belongs to something other than a desktop entry.
std::expected<void, RegistrationFailure> write_entry_file(const HandlerEntry& entry,
                                                          std::string_view mime_type) {
    const auto path = entry.path();
    auto document = read_entry_file(path);
    // With no usable old file, a fresh document from new_entry_document goes through
    // replace_text_file, so a kill mid-write leaves either the old file or the whole new one.
    if (!document) {
        if (const auto written =
                replace_text_file(path, ini::write(new_entry_document(entry, mime_type)));
            !written) {
            return file_failure("cannot write", path, written.error());
        }
        return {};
    }
    // A parsed file without that section, or one for which update_entry_section returns false, is
    // not rewritten, and the call still succeeds. A rewrite keeps sections and keys in their order
    // but drops comments and blank lines, because ini::read does not keep them.
    auto* section = document->find(DESKTOP_ENTRY_SECTION);
    if (!section || !update_entry_section(*section, mime_type, entry.exec)) {
        return {};
    }
    if (const auto written = replace_text_file(path, ini::write(*document)); !written) {
        return file_failure("cannot write", path, written.error());
    }
    return {};
}

} // namespace

std::expected<HandlerEntry, RegistrationFailure>
this_program_entry(std::optional<std::string_view> product_name) {
    // With an error_code argument, read_symlink reports failure through it instead of throwing.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink(SELF_EXECUTABLE, error);
    if (error) {
        return failure(RegistrationError::no_executable,
                       "cannot determine the executable's path: " + error.message());
    }
    auto entry = handler_entry_for(executable, product_name);
    if (!entry) {
        return failure(RegistrationError::no_data_folder,
                       "no user data folder: neither XDG_DATA_HOME nor HOME is usable");
    }
    return *std::move(entry);
}

std::expected<void, RegistrationFailure> register_scheme(const HandlerEntry& entry,
                                                         std::string_view scheme) {
    std::error_code error;
    // create_directories succeeds when the folder already exists, so registering again passes this
    // step.
    std::filesystem::create_directories(entry.applications_folder, error);
    if (error) {
        return file_failure("cannot create", entry.applications_folder, error);
    }
    const auto mime_type = scheme_mime_type(scheme);
    if (auto written = write_entry_file(entry, mime_type); !written) {
        return written;
    }
    // The database is refreshed over the folder only after the entry file is written. xdg-mime
    // default, which is given the file name rather than its path, runs last, once the file is in
    // place.
    const std::vector<std::string> database_args{entry.applications_folder.string()};
    if (const auto ran = run_tool(UPDATE_DESKTOP_DATABASE, database_args); !ran) {
        return tool_failure(UPDATE_DESKTOP_DATABASE, ran.error());
    }
    const std::vector<std::string> mime_args{"default", entry.file_name, mime_type};
    if (const auto ran = run_tool(XDG_MIME, mime_args); !ran) {
        return tool_failure(XDG_MIME, ran.error());
    }
    return {};
}

std::expected<void, RegistrationFailure>
register_schemes(std::span<const std::string> schemes,
                 std::optional<std::string_view> product_name) {
    // Returns before touching /proc or the environment, so an empty list succeeds even where no
    // entry could be built.
    if (schemes.empty()) {
        return {};
    }
    const auto entry = this_program_entry(product_name);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    // Schemes registered before a failing one stay registered; nothing is rolled back.
    for (const auto& scheme : schemes) {
        if (auto registered = register_scheme(*entry, scheme); !registered) {
            return registered;
        }
    }
    return {};
}

std::expected<bool, RegistrationFailure> is_registered(const HandlerEntry& entry,
                                                       std::string_view scheme) {
    const std::vector<std::string> args{"query", "default", scheme_mime_type(scheme)};
    const auto output = run_tool_for_output(XDG_MIME, args);
    if (!output) {
        return tool_failure(XDG_MIME, output.error());
    }
    // True when the file name appears anywhere in the tool's output, not only when it is the whole
    // answer.
    return output->find(entry.file_name) != std::string::npos;
}

std::expected<void, RegistrationFailure> unregister(const HandlerEntry& entry,
                                                    std::string_view scheme) {
    const auto folder = user_config_folder();
    if (!folder) {
        return failure(RegistrationError::no_config_folder,
                       "no user configuration folder: neither XDG_CONFIG_HOME nor HOME is usable");
    }
    const auto path = *folder / MIMEAPPS_FILE;
    const auto content = read_text_file(path);
    // A missing file counts as success; any other read error, such as a denied permission, is
    // reported.
    if (!content) {
        // Without the file there is no default to remove.
        if (content.error() == std::errc::no_such_file_or_directory) {
            return {};
        }
        return file_failure("cannot read", path, content.error());
    }
    auto document = ini::read(*content);
    if (!document) {
        return failure(RegistrationError::invalid_file,
                       path.string() + " is not a valid INI file: " +
                           std::string(ini::describe(document.error().error)) + " on line " +
                           std::to_string(document.error().line));
    }
    auto* defaults = document->find(DEFAULT_APPLICATIONS_SECTION);
    const auto mime_type = scheme_mime_type(scheme);
    const auto* value = defaults ? defaults->find(mime_type) : nullptr;
    // Only a default exactly equal to the entry's file name is removed. A default naming another
    // file, or no Default Applications section, leaves mimeapps.list untouched and succeeds.
    if (!value || *value != entry.file_name) {
        return {};
    }
    defaults->remove(mime_type);
    // The whole document is written back in place by truncating and rewriting the file, not by
    // renaming a new one over it. Comments and blank lines from the old file are not kept.
    if (const auto written = write_text_file(path, ini::write(*document)); !written) {
        return file_failure("cannot write", path, written.error());
    }
    return {};
}

} // namespace velum::deep_link

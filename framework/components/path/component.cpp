/*
 * Registers the path component's command table. Each command reads its JSON arguments through the
 * arguments helpers. It then hands them to the POSIX path functions or to the base-directory
 * lookup, and turns the result into a JSON response or a failure text. The only state is Settings,
 * built from the config by settings_of and passed to every handler. Only resolve_directory reads
 * it.
 */
#include "components/path/component.hpp"

#include "app/arguments.hpp"
#include "app/config.hpp"
#include "app/glib_ptr.hpp"
#include "components/command_table.hpp"
#include "components/path/base_directory.hpp"
#include "components/path/posix_path.hpp"

#include <array>
#include <glib.h>

namespace velum::path {
namespace {

constexpr std::string_view NAME = "path";

// Holds the application identifier from the config, which resolve_directory passes to
// resolve_base.
struct Settings {
    std::string identifier;
};

// A path text, or the failure of reading it.
template <class Read> InvokeResponse as_response(Read read) {
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    return nlohmann::json(std::move(*read));
}

InvokeResponse resolve_directory(const Invoke& request, Settings& settings) {
    // The number is read with UINT16_MAX as its limit. base_directory then decides whether it
    // names a known directory, and a number it rejects gets the text below naming the accepted
    // range.
    const auto number = arguments::unsigned_integer(request, "directory", UINT16_MAX);
    if (!number) {
        return std::unexpected(number.error());
    }
    const auto directory = base_directory(*number);
    if (!directory) {
        return std::unexpected("invalid args `directory` for command `" + request.command +
                               "`: invalid value: integer `" + std::to_string(*number) +
                               "`, expected a base directory from " +
                               std::to_string(FIRST_BASE_DIRECTORY) + " to " +
                               std::to_string(LAST_BASE_DIRECTORY));
    }
    auto relative = arguments::optional_string(request, "path");
    if (!relative) {
        return std::unexpected(relative.error());
    }
    auto base = resolve_base(*directory, user_folders(), settings.identifier);
    if (!base) {
        return std::unexpected(std::move(base.error()));
    }
    // join skips empty parts, so a missing "path" gives the normalized base alone. For example,
    // base "/home/u/.config/app" with path "../x" joins to "/home/u/.config/app/../x" and
    // normalizes to "/home/u/.config/x".
    const std::array<std::string, 2> parts{std::move(*base), std::move(*relative).value_or("")};
    return join(parts);
}

InvokeResponse resolve_paths(const Invoke& request, Settings&) {
    const auto paths = arguments::strings(request, "paths");
    if (!paths) {
        return std::unexpected(paths.error());
    }
    // g_get_current_dir gives a newly allocated text, held here for the call. resolve builds its
    // own string from it, so the result does not refer to it.
    const GCharPtr cwd(g_get_current_dir());
    return resolve(*paths, cwd.get());
}

InvokeResponse join_paths(const Invoke& request, Settings&) {
    const auto paths = arguments::strings(request, "paths");
    if (!paths) {
        return std::unexpected(paths.error());
    }
    return join(*paths);
}

// The commands that take one path and give a path text or a failure.
template <auto Operation> InvokeResponse on_path(const Invoke& request, Settings&) {
    // Operation is one of the four wrappers below. as_response turns its value (a string, or a
    // bool for is_absolute) into JSON, or passes its error text through.
    const auto path = arguments::string(request, "path");
    if (!path) {
        return std::unexpected(path.error());
    }
    return as_response(Operation(*path));
}

// These wrappers give each path function the expected-returning shape that on_path and as_response
// take, even where the function itself cannot fail.
std::expected<std::string, std::string> normalized(std::string_view path) {
    return normalize(path);
}

std::expected<bool, std::string> absolute(std::string_view path) {
    return is_absolute(path);
}

std::expected<std::string, std::string> parent(std::string_view path) {
    return dirname(path);
}

std::expected<std::string, std::string> extension(std::string_view path) {
    return extname(path);
}

InvokeResponse base_name(const Invoke& request, Settings&) {
    const auto path = arguments::string(request, "path");
    if (!path) {
        return std::unexpected(path.error());
    }
    // "ext" may be absent. The empty text it then becomes leaves the name untouched, since
    // basename strips only a non-empty suffix.
    const auto ext = arguments::optional_string(request, "ext");
    if (!ext) {
        return std::unexpected(ext.error());
    }
    return as_response(basename(*path, ext->value_or("")));
}

// Each entry pairs a command name with its handler. "resolve" and "join" read a "paths" array, the
// on_path ones and "basename" a single "path".
constexpr std::array<CommandEntry<Settings>, 8> COMMANDS{{
    {"resolve_directory", resolve_directory},
    {"resolve", resolve_paths},
    {"normalize", on_path<normalized>},
    {"join", join_paths},
    {"dirname", on_path<parent>},
    {"extname", on_path<extension>},
    {"basename", base_name},
    {"is_absolute", on_path<absolute>},
}};

// Only the identifier is kept from the config.
Settings settings_of(AppHandle&, const Config& config) {
    return Settings{config.identifier};
}

} // namespace

std::unique_ptr<Component> component() {
    return table_component<Settings>(NAME, COMMANDS, settings_of);
}

} // namespace velum::path

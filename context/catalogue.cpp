/*
 * Builds the permission catalogue from the constant tables. The "core" manifest has a default set
 * that lists the core components' default sets, and it holds no permissions. Each component then
 * gets a manifest with an allow- and a deny- permission for every command. A component's default
 * set names the allow- permissions of its default commands, in the table's order. Manifests are
 * stored by key with insert_or_assign, so if a key repeated, the last manifest would stay.
 */
#include "context/catalogue.hpp"

#include "context/catalogue_data.hpp"

#include <algorithm>
#include <string>

namespace mirvex {
namespace {

constexpr std::string_view DEFAULT_SET_IDENTIFIER = "default";
constexpr std::string_view ALLOW = "allow-";
constexpr std::string_view DENY = "deny-";

// Permission identifiers join words with "-" where command names use "_".
std::string permission_identifier(std::string_view prefix, std::string_view command) {
    std::string identifier(prefix);
    identifier += command;
    std::ranges::replace(identifier, '_', '-');
    return identifier;
}

// One command's permission: its allowed-command list or its denied-command list holds the
// command, the other list is empty, and every optional field is absent.
void add_permission(velum::PermissionMap& permissions, std::string_view prefix,
                    std::string_view command) {
    std::string identifier = permission_identifier(prefix, command);
    // Any prefix other than ALLOW fills the denied list instead.
    const bool allow = prefix == ALLOW;
    velum::Permission entry{
        .identifier = identifier,
        .description = std::nullopt,
        .allowed_commands = {},
        .denied_commands = {},
        .allowed_scopes = std::nullopt,
        .denied_scopes = std::nullopt,
        .platforms = std::nullopt,
        .version = std::nullopt,
    };
    (allow ? entry.allowed_commands : entry.denied_commands).emplace_back(command);
    // identifier is moved only here, after the entry has taken its own copy in the designated
    // initializer.
    permissions.insert_or_assign(std::move(identifier), std::move(entry));
}

velum::PermissionSet default_set(std::vector<std::string> members) {
    return velum::PermissionSet{std::string(DEFAULT_SET_IDENTIFIER), std::string(),
                                std::move(members)};
}

velum::Manifest manifest(velum::PermissionSet defaults, velum::PermissionMap permissions) {
    return velum::Manifest{std::move(defaults), std::move(permissions), {}, std::nullopt};
}

velum::Manifest core_manifest() {
    return manifest(default_set({CORE_DEFAULT_SET.begin(), CORE_DEFAULT_SET.end()}), {});
}

velum::Manifest component_manifest(const ManifestData& data) {
    std::vector<std::string> members;
    members.reserve(data.default_commands.size());
    // Members use the same identifier form that add_permission builds. So each default member
    // names an allow- permission of this manifest whenever its command is also in commands.
    for (std::string_view command : data.default_commands) {
        members.push_back(permission_identifier(ALLOW, command));
    }
    velum::PermissionMap permissions;
    // All allow- permissions go in before any deny- one. For example, core:event's four commands
    // yield eight permissions.
    for (std::string_view prefix : {ALLOW, DENY}) {
        for (std::string_view command : data.commands) {
            add_permission(permissions, prefix, command);
        }
    }
    return manifest(default_set(std::move(members)), std::move(permissions));
}

} // namespace

velum::Catalogue permission_catalogue() {
    velum::Catalogue catalogue;
    catalogue.insert_or_assign(std::string(CORE_MANIFEST_KEY), core_manifest());
    for (const ManifestData& data : COMPONENT_MANIFESTS) {
        catalogue.insert_or_assign(std::string(data.key), component_manifest(data));
    }
    return catalogue;
}

} // namespace mirvex

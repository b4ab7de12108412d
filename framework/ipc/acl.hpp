#pragma once
// Permission manifests: which commands each component offers to pages and under which permission
// identifiers a command can be granted or refused. Compiled-in data; the access check reads the
// resolved access record, never these.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velum {

// Null, a boolean, a number, a text, a list of scope values or a map from text to scope values.
using ScopeValue = nlohmann::json;

enum class Platform : std::uint8_t { linux_desktop, macos, windows, android, ios };

struct Permission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<ScopeValue>> allowed_scopes;
    std::optional<std::vector<ScopeValue>> denied_scopes;
    // Absent: the permission holds on every platform.
    std::optional<std::vector<Platform>> platforms;
    // Never zero when present.
    std::optional<std::uint64_t> version;

    bool operator==(const Permission&) const = default;
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    // Permission references: a bare identifier of the same manifest, or a manifest key, ":" and
    // the identifier of a permission set of that manifest.
    std::vector<std::string> members;

    bool operator==(const PermissionSet&) const = default;
};

// Keys compare byte by byte, so iteration follows the byte order of the identifiers.
using PermissionMap = std::map<std::string, Permission, std::less<>>;
using PermissionSetMap = std::map<std::string, PermissionSet, std::less<>>;

struct Manifest {
    std::optional<PermissionSet> default_set;
    PermissionMap permissions;
    PermissionSetMap permission_sets;
    std::optional<nlohmann::json> global_scope_schema;
};

// Manifest key to manifest, in byte order of the keys.
using Catalogue = std::map<std::string, Manifest, std::less<>>;

} // namespace velum

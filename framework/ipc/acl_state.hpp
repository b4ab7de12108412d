#pragma once
// The access state that the application context hands to velum: the permission catalogue and
// the resolved access record that the command access check reads for every page request.
#include "ipc/acl.hpp"
#include "ipc/acl_entry.hpp"
#include "ipc/acl_lookup.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum {

struct ResolvedScope {
    std::vector<ScopeValue> allowed;
    std::vector<ScopeValue> denied;
};

struct ResolvedAccess {
    CommandTable allowed_commands;
    CommandTable denied_commands;
    // By the scope key of command access entries.
    std::map<std::uint64_t, ResolvedScope> command_scopes;
    // By component name.
    std::map<std::string, ResolvedScope, std::less<>> global_scopes;
    // Whether the application declares access rules for its own page commands.
    bool has_app_acl = false;
};

class AccessState {
public:
    AccessState(Catalogue catalogue, ResolvedAccess resolved);

    // The access look-up in the allowed commands; holds the lock for the look-up alone.
    std::optional<AccessGrant> lookup(std::string_view command, const PageSource& source) const;

    // Both are fixed once the state is made, so they are read without the lock.
    bool has_app_acl() const noexcept { return resolved_.has_app_acl; }
    const Catalogue& catalogue() const noexcept { return catalogue_; }
    const ResolvedAccess& resolved() const noexcept { return resolved_; }

private:
    const Catalogue catalogue_;
    const ResolvedAccess resolved_;
    // One slot per command scope, empty until that scope's values are first read.
    std::vector<std::optional<std::vector<ScopeValue>>> scope_cache_;
    mutable std::mutex lock_;
};

} // namespace velum

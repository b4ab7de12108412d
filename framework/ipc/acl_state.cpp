/*
 * Builds the access state from a moved-in catalogue and resolved record, and answers look-ups in
 * the allowed commands under the state's mutex.
 */
#include "ipc/acl_state.hpp"

namespace velum {

// The scope cache is sized from resolved_, which is declared before it and so is already filled.
AccessState::AccessState(Catalogue catalogue, ResolvedAccess resolved)
    : catalogue_(std::move(catalogue)), resolved_(std::move(resolved)),
      scope_cache_(resolved_.command_scopes.size()) {}

std::optional<AccessGrant> AccessState::lookup(std::string_view command,
                                               const PageSource& source) const {
    const std::scoped_lock held(lock_);
    return access_lookup(resolved_.allowed_commands, command, source);
}

} // namespace velum

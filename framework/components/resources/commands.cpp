/*
 * Reads a resource id through the shared argument reader, bounded by ResourceId's largest value,
 * so narrowing it to ResourceId keeps its value.
 */
#include "components/resources/commands.hpp"

#include <limits>

namespace velum::resources {

arguments::Read<ResourceId> read_rid(const arguments::Source& from, std::string_view key) {
    const auto rid = arguments::unsigned_integer(from, key, std::numeric_limits<ResourceId>::max());
    if (!rid) {
        return std::unexpected(rid.error());
    }
    return static_cast<ResourceId>(*rid);
}

} // namespace velum::resources

#pragma once
// What the commands of the resources, image and menu components read alike: a resource id.
#include "app/arguments.hpp"
#include "app/invoke.hpp"
#include "components/resources/resource_table.hpp"

#include <string_view>

namespace velum::resources {

// The resource id under `key`.
arguments::Read<ResourceId> read_rid(const arguments::Source& from, std::string_view key = "rid");

} // namespace velum::resources

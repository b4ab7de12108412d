#pragma once
// The command access table: which commands pages may request, from which origins and in which
// window. Every row grants its command to the main window, for local pages and for the
// product's two web origins.
#include "context/main_window.hpp"
#include "ipc/acl_entry.hpp"

#include <array>
#include <expected>
#include <string>
#include <string_view>

namespace mirvex {

// The remote origins of every row, in entry order, for the product's web host.
std::array<std::string, 4> remote_origin_patterns(std::string_view app_host);

// Every pattern compiled once. A pattern that does not compile, which can only happen when
// `app_host` cannot stand as the host of a URL pattern, is the error.
std::expected<velum::CommandTable, velum::AclPatternError>
command_access_table(std::string_view app_host);

} // namespace mirvex

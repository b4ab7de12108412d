#pragma once
// The MIME type of an asset answer, from the decoded body and the request path. Pure, no GLib.
#include <cstdint>
#include <span>
#include <string_view>

namespace velum::assets {

// Sniffed first (unless the path ends with ".svg"); when that yields nothing or "text/plain",
// the path's suffix decides, "text/html" for any suffix outside the table.
std::string_view mime_type(std::string_view request_path,
                           std::span<const std::uint8_t> body) noexcept;

// The type for the text after the path's last "." (the whole path when it has none).
std::string_view mime_type_of_suffix(std::string_view request_path) noexcept;

} // namespace velum::assets

#pragma once
// SHA-256 digests of page content, for sharing streams and for script hashes.
#include <string>
#include <string_view>

namespace pack_pages {

// Lower-case hex, 64 characters.
std::string sha256_hex(std::string_view content);

// "'sha256-" + standard Base64 of the digest + "'": 53 characters.
std::string script_hash_text(std::string_view content);

} // namespace pack_pages

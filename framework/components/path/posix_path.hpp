#pragma once
// POSIX path texts, worked on as text alone: no file is looked at and no link is followed.
// "/" is the only separator; runs of it count as one; "." names the folder it stands in and ".."
// its parent.
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace velum::path {

// Drops "." and empty segments and folds ".." into the segment before it; a ".." above the root
// of an absolute path is dropped, above the start of a relative one it is kept. A trailing "/"
// stays. The empty path is ".".
std::string normalize(std::string_view path);

// The non-empty parts joined with "/", then normalized; nothing to join gives ".".
std::string join(std::span<const std::string> parts);

// The parts read from right to left until one is absolute, with `cwd` (absolute) in front when
// none is; normalized, without a trailing "/".
std::string resolve(std::span<const std::string> parts, std::string_view cwd);

bool is_absolute(std::string_view path) noexcept;

// The path without its last segment (trailing "/" ignored): "/a/b/" gives "/a", "a" gives ".".
// The root and the empty path have none.
std::expected<std::string, std::string> dirname(std::string_view path);

// The last segment (trailing "/" ignored), without `ext` when it ends with it and is longer.
// The root, the empty path, "." and ".." have none.
std::expected<std::string, std::string> basename(std::string_view path, std::string_view ext = {});

// What follows the last "." of the base name, without the dot; a name with no "." after its
// first character has none ("archive.tar.gz" gives "gz", ".profile" has none).
std::expected<std::string, std::string> extname(std::string_view path);

} // namespace velum::path

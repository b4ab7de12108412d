#pragma once
// From a request URI of the local content scheme to the keys looked up in the page set. Pure,
// no GLib.
#include <array>
#include <string>
#include <string_view>

namespace velum::assets {

// The scheme and host under which the page set is served.
inline constexpr std::string_view LOCAL_CONTENT_SCHEME = "velum";
inline constexpr std::string_view LOCAL_CONTENT_ORIGIN = "velum://localhost";

// The request path of `uri`: query and fragment cut, the path under the local content origin
// (empty under any other host), one trailing "/" dropped, percent-decoded with invalid UTF-8
// replaced by U+FFFD, then "index.html" when empty, else one leading "/" dropped. "." and ".."
// segments stay as they are.
std::string request_path(std::string_view uri);

// The look-up key of a request path: "/" in front unless the path already begins with one.
std::string key_of(std::string_view path);

// The keys tried in order: the path, the path + ".html", the path + "/index.html", and
// "/index.html".
std::array<std::string, 4> fallback_keys(std::string_view path);

} // namespace velum::assets

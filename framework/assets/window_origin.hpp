#pragma once
// The origin that asset answers name in "Access-Control-Allow-Origin": computed once per web
// view from the URL it was created with.
#include <string>
#include <string_view>

namespace velum::assets {

// "null" for a "data" URL, for a URL without a host and for text that does not parse; else the
// scheme, "://", the host and ":" + port when the port is not the scheme's default.
std::string window_origin(std::string_view created_with);

} // namespace velum::assets

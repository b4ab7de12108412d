#pragma once
// The invoke key: a secret of one run that velum's own page script attaches to every page
// request, so that a request made without that script (a child frame, a forged fetch) is known.
#include <string>
#include <string_view>

namespace velum {

// 32 lower-case hex digits from 16 bytes of the system's random source. A source that cannot
// give them is a fatal error: a guessable key would make the check worthless.
std::string make_invoke_key();

// The key compared byte for byte, in time that does not depend on where they differ.
bool invoke_key_matches(std::string_view run_key, std::string_view received) noexcept;

} // namespace velum

#pragma once
#include <string>
#include <string_view>

namespace velum::url {

// https://encoding.spec.whatwg.org/#utf-8-decode-without-bom, written back as UTF-8: every
// maximal invalid subsequence becomes U+FFFD, a byte order mark stays.
std::string utf8_decode_without_bom(std::string_view bytes);

// Whether the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes) noexcept;

} // namespace velum::url

#pragma once
// Percent-encode sets and percent-decoding of the URL Standard.
// https://url.spec.whatwg.org/#percent-encoded-bytes
#include <memory_resource>
#include <string>
#include <string_view>

namespace velum::url {

// https://url.spec.whatwg.org/#percent-encode-sets. Each set includes the ones before it,
// except that special_query and form start again from query and component.
enum class EncodeSet : unsigned char {
    c0_control,
    fragment,
    query,
    special_query,
    path,
    userinfo,
    component,
    form,
};

// Whether the byte is in the set; every byte of 0x7F and above is in every set.
bool in_encode_set(unsigned char byte, EncodeSet set) noexcept;

// Appends the UTF-8 bytes of `input` to `out`, every byte in `set` written as "%" and two
// upper-case hex digits. https://url.spec.whatwg.org/#string-utf-8-percent-encode
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set);
void percent_encode_append(std::pmr::string& out, std::string_view input, EncodeSet set);

std::string percent_encode(std::string_view input, EncodeSet set);

// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view input);

} // namespace velum::url

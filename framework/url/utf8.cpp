#include "url/utf8.hpp"

namespace velum::url {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `bytes`, or 0 with `invalid_length` set
// to the length of the maximal invalid subpart to replace.
// https://encoding.spec.whatwg.org/#utf-8-decoder
std::size_t valid_sequence(std::string_view bytes, std::size_t& invalid_length) noexcept {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead <= 0x7F) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        lower = lead == 0xE0 ? 0xA0 : lower;
        upper = lead == 0xED ? 0x9F : upper;
        needed = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        lower = lead == 0xF0 ? 0x90 : lower;
        upper = lead == 0xF4 ? 0x8F : upper;
        needed = 3;
    } else {
        invalid_length = 1;
        return 0;
    }
    for (std::size_t seen = 1; seen <= needed; ++seen) {
        // A byte out of range ends the invalid subpart before it; it is read again.
        if (seen >= bytes.size() || static_cast<unsigned char>(bytes[seen]) < lower ||
            static_cast<unsigned char>(bytes[seen]) > upper) {
            invalid_length = seen;
            return 0;
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return needed + 1;
}

} // namespace

std::string utf8_decode_without_bom(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t invalid_length = 0;
        const std::size_t length = valid_sequence(bytes, invalid_length);
        if (length == 0) {
            out += REPLACEMENT;
            bytes.remove_prefix(invalid_length);
        } else {
            out += bytes.substr(0, length);
            bytes.remove_prefix(length);
        }
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        std::size_t invalid_length = 0;
        const std::size_t length = valid_sequence(bytes, invalid_length);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

} // namespace velum::url

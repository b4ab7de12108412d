#include "url/pattern_text.hpp"

#include <unicode/uchar.h>

namespace velum::url::pattern_text {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

struct Sequence {
    std::size_t length; // bytes that belong to it
    bool valid;         // false: the bytes are the maximal subpart of an ill-formed sequence
};

// Reads one sequence at `index`. The bounds of the second byte follow the Unicode table of
// well-formed UTF-8 byte sequences, which rules out overlong forms, surrogates and values above
// U+10FFFF; stopping at the first byte out of bounds gives the maximal subpart that the
// Encoding Standard's UTF-8 decoder replaces with one U+FFFD.
Sequence scan(std::string_view input, std::size_t index) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(input[i]); };
    const unsigned char lead = byte(index);
    if (lead < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (index + i >= input.size()) {
            return {i, false};
        }
        const unsigned char next = byte(index + i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            return {i, false};
        }
    }
    return {length, true};
}

} // namespace

std::string to_scalar_values(std::string_view input) {
    std::string output;
    output.reserve(input.size());
    std::size_t index = 0;
    while (index < input.size()) {
        const Sequence sequence = scan(input, index);
        if (sequence.valid) {
            output.append(input.substr(index, sequence.length));
        } else {
            append_utf8(output, REPLACEMENT_CHARACTER);
        }
        index += sequence.length;
    }
    return output;
}

bool is_valid_utf8(std::string_view input) noexcept {
    std::size_t index = 0;
    while (index < input.size()) {
        if (static_cast<unsigned char>(input[index]) < 0x80) {
            ++index;
            continue;
        }
        const Sequence sequence = scan(input, index);
        if (!sequence.valid) {
            return false;
        }
        index += sequence.length;
    }
    return true;
}

CodePoint decode(std::string_view input, std::size_t index) noexcept {
    const auto byte = [&](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(input[index + i]);
    };
    const char32_t lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    if (lead < 0xE0) {
        return {((lead & 0x1F) << 6) | (byte(1) & 0x3F), 2};
    }
    if (lead < 0xF0) {
        return {((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F), 3};
    }
    return {((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                (byte(3) & 0x3F),
            4};
}

void append_utf8(std::string& output, char32_t code_point) {
    const auto put = [&](char32_t bits) { output.push_back(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

bool is_valid_name_code_point(char32_t code_point, bool first) noexcept {
    const auto c = static_cast<UChar32>(code_point);
    // 1. If first is true, return the result of checking if code point is contained in the
    //    IdentifierStart set of code points.
    if (first) {
        return c == '$' || c == '_' || u_hasBinaryProperty(c, UCHAR_ID_START);
    }
    // 2. Otherwise return the result of checking if code point is contained in the
    //    IdentifierPart set of code points.
    return c == '$' || c == 0x200C || c == 0x200D || u_hasBinaryProperty(c, UCHAR_ID_CONTINUE);
}

} // namespace velum::url::pattern_text

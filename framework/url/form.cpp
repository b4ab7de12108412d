#include "url/form.hpp"

#include "url/percent_encoding.hpp"
#include "url/url.hpp"
#include "url/utf8.hpp"

#include <algorithm>

namespace velum::url {
namespace {

// https://url.spec.whatwg.org/#concept-urlencoded-parser, step 3.3-3.4: "+" is a space, then
// percent-decode, then UTF-8 decode without BOM.
std::string decode_form_text(std::string_view text) {
    // "+" is replaced before percent-decoding, so "a+b%2B" decodes to "a b+": the encoded plus
    // survives as a plus.
    std::string spaced{text};
    std::ranges::replace(spaced, '+', ' ');
    return utf8_decode_without_bom(percent_decode(spaced));
}

} // namespace

FormPairs::iterator& FormPairs::iterator::operator++() {
    // Step 3.1: empty pieces are skipped.
    for (;;) {
        // at_end_ means the last piece has already been taken, so this increment ends the range.
        // For "a=1", the first ++ takes "a=1" and sets at_end_; the second sets done_.
        if (at_end_) {
            done_ = true;
            return *this;
        }
        // Step 1: split at "&".
        const auto amp = rest_.find('&');
        const std::string_view piece = rest_.substr(0, amp);
        // No "&" is left, so this piece is the last. Input "a&&b" gives "a", "", "b"; the empty
        // piece is skipped.
        if (amp == std::string_view::npos) {
            at_end_ = true;
        } else {
            rest_.remove_prefix(amp + 1);
        }
        if (piece.empty()) {
            continue;
        }
        // Step 3.2: the first "=" separates name and value; without one the value is empty.
        const auto eq = piece.find('=');
        // "=x" gives an empty name and value "x"; "a=b=c" gives name "a" and value "b=c".
        current_.name = decode_form_text(piece.substr(0, eq));
        current_.value =
            eq == std::string_view::npos ? std::string{} : decode_form_text(piece.substr(eq + 1));
        return *this;
    }
}

std::vector<FormPair> parse_form(std::string_view input) {
    std::vector<FormPair> pairs;
    for (const FormPair& pair : FormPairs{input}) {
        pairs.push_back(pair);
    }
    return pairs;
}

void form_encode_append(std::string& out, std::string_view bytes) {
    constexpr std::string_view upper_hex = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A space is tested before the encode set, so it becomes "+" and not "%20".
        if (c == ' ') {
            out += '+';
        } else if (in_encode_set(byte, EncodeSet::form)) {
            out += '%';
            // High nibble, then low nibble: byte 0xE9 becomes "%E9".
            out += upper_hex[byte >> 4];
            out += upper_hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

std::string serialize_form(std::span<const FormPair> pairs) {
    std::string out;
    for (const FormPair& pair : pairs) {
        // Every pair writes at least "=", so out is non-empty after the first pair, and "&" goes
        // before every later one.
        if (!out.empty()) {
            out += '&';
        }
        form_encode_append(out, pair.name);
        out += '=';
        form_encode_append(out, pair.value);
    }
    return out;
}

void set_form_query(Url& url, std::span<const FormPair> pairs) {
    url.set_query(serialize_form(pairs));
}

} // namespace velum::url

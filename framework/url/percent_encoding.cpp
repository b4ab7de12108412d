/*
 * Builds the URL Standard's percent-encode sets as compile-time tables of 256 flags, each set made
 * from an earlier one by marking extra ASCII bytes, and uses them to test, encode and decode
 * bytes. Encoding looks up the chosen set's table, copies runs of bytes outside it with one
 * append, and writes each byte inside it as "%" and two upper-case hex digits. One template serves
 * both std::string and std::pmr::string outputs. Decoding turns "%" and two hex digits back into a
 * byte and copies everything else.
 */
#include "url/percent_encoding.hpp"

#include "url/chars.hpp"

#include <array>

namespace velum::url {
namespace {

using Table = std::array<bool, 256>;

// The table is taken by value, so the base set stays unchanged and each derived set is its own
// copy.
constexpr Table with(Table table, std::string_view extra) {
    for (const char c : extra) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

// https://url.spec.whatwg.org/#c0-control-percent-encode-set
constexpr Table make_c0_control() {
    Table table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        // Marks 0x00-0x1F and 0x7F-0xFF, so "~" (0x7E) is out and 0x7F is in; every derived set
        // keeps these bytes.
        table[byte] = byte <= 0x1F || byte > 0x7E;
    }
    return table;
}

constexpr Table C0_CONTROL_SET = make_c0_control();
// https://url.spec.whatwg.org/#fragment-percent-encode-set
constexpr Table FRAGMENT_SET = with(C0_CONTROL_SET, " \"<>`");
// https://url.spec.whatwg.org/#query-percent-encode-set
constexpr Table QUERY_SET = with(C0_CONTROL_SET, " \"#<>");
// https://url.spec.whatwg.org/#special-query-percent-encode-set
constexpr Table SPECIAL_QUERY_SET = with(QUERY_SET, "'");
// https://url.spec.whatwg.org/#path-percent-encode-set
constexpr Table PATH_SET = with(QUERY_SET, "?^`{}");
// https://url.spec.whatwg.org/#userinfo-percent-encode-set
constexpr Table USERINFO_SET = with(PATH_SET, "/:;=@[\\]|");
// https://url.spec.whatwg.org/#component-percent-encode-set
constexpr Table COMPONENT_SET = with(USERINFO_SET, "$%&+,");
// https://url.spec.whatwg.org/#application-x-www-form-urlencoded-percent-encode-set
constexpr Table FORM_SET = with(COMPONENT_SET, "!'()~");

constexpr const Table& table_of(EncodeSet set) noexcept {
    switch (set) {
    case EncodeSet::c0_control:
        return C0_CONTROL_SET;
    case EncodeSet::fragment:
        return FRAGMENT_SET;
    case EncodeSet::query:
        return QUERY_SET;
    case EncodeSet::special_query:
        return SPECIAL_QUERY_SET;
    case EncodeSet::path:
        return PATH_SET;
    case EncodeSet::userinfo:
        return USERINFO_SET;
    case EncodeSet::component:
        return COMPONENT_SET;
    case EncodeSet::form:
        return FORM_SET;
    }
    // Reached only for a value outside the enumerators; form contains every other set, so it
    // escapes the most.
    return FORM_SET;
}

constexpr std::string_view UPPER_HEX = "0123456789ABCDEF";

template <typename Text> void encode_into(Text& out, std::string_view input, EncodeSet set) {
    const Table& table = table_of(set);
    // Runs of bytes outside the set are appended at once.
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (table[byte]) {
            // The pending run is written before the escape so the output keeps the input's order.
            out.append(input, run_start, i - run_start);
            // https://url.spec.whatwg.org/#percent-encode
            const char escape[3] = {'%', UPPER_HEX[byte >> 4], UPPER_HEX[byte & 0x0F]};
            out.append(escape, 3);
            run_start = i + 1;
        }
    }
    // Writes the tail after the last escaped byte; if no byte was escaped, this is the whole
    // input.
    out.append(input, run_start, input.size() - run_start);
}

} // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) noexcept {
    return table_of(set)[byte];
}

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set) {
    encode_into(out, input, set);
}

void percent_encode_append(std::pmr::string& out, std::string_view input, EncodeSet set) {
    encode_into(out, input, set);
}

std::string percent_encode(std::string_view input, EncodeSet set) {
    std::string out;
    percent_encode_append(out, input, set);
    return out;
}

std::string percent_decode(std::string_view input) {
    std::string out;
    // Decoding never makes the text longer, so this one reservation is always enough.
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        // https://url.spec.whatwg.org/#percent-decode, step 2.1-2.3: a "%" not followed by two
        // hex digits stays as it is.
        if (c == '%' && i + 2 < input.size() && chars::is_hex_digit(input[i + 1]) &&
            chars::is_hex_digit(input[i + 2])) {
            // Example: "%41" gives 4 * 16 + 1 = 65, "A"; "%4" at the very end fails the length
            // test and is copied literally.
            out += static_cast<char>(chars::hex_value(input[i + 1]) * 16 +
                                     chars::hex_value(input[i + 2]));
            // Skips both digits; the loop's own increment then moves past the second one.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace velum::url

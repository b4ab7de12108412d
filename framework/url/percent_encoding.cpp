#include "url/percent_encoding.hpp"

#include "url/chars.hpp"

#include <array>

namespace velum::url {
namespace {

using Table = std::array<bool, 256>;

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
        table[byte] = byte <= 0x1F || byte > 0x7E;
    }
    return table;
}

constexpr Table c0_control_set = make_c0_control();
// https://url.spec.whatwg.org/#fragment-percent-encode-set
constexpr Table fragment_set = with(c0_control_set, " \"<>`");
// https://url.spec.whatwg.org/#query-percent-encode-set
constexpr Table query_set = with(c0_control_set, " \"#<>");
// https://url.spec.whatwg.org/#special-query-percent-encode-set
constexpr Table special_query_set = with(query_set, "'");
// https://url.spec.whatwg.org/#path-percent-encode-set
constexpr Table path_set = with(query_set, "?^`{}");
// https://url.spec.whatwg.org/#userinfo-percent-encode-set
constexpr Table userinfo_set = with(path_set, "/:;=@[\\]|");
// https://url.spec.whatwg.org/#component-percent-encode-set
constexpr Table component_set = with(userinfo_set, "$%&+,");
// https://url.spec.whatwg.org/#application-x-www-form-urlencoded-percent-encode-set
constexpr Table form_set = with(component_set, "!'()~");

constexpr const Table& table_of(EncodeSet set) noexcept {
    switch (set) {
    case EncodeSet::c0_control:
        return c0_control_set;
    case EncodeSet::fragment:
        return fragment_set;
    case EncodeSet::query:
        return query_set;
    case EncodeSet::special_query:
        return special_query_set;
    case EncodeSet::path:
        return path_set;
    case EncodeSet::userinfo:
        return userinfo_set;
    case EncodeSet::component:
        return component_set;
    case EncodeSet::form:
        return form_set;
    }
    return form_set;
}

constexpr std::string_view upper_hex = "0123456789ABCDEF";

template <typename Text> void encode_into(Text& out, std::string_view input, EncodeSet set) {
    const Table& table = table_of(set);
    // Runs of bytes outside the set are appended at once.
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (table[byte]) {
            out.append(input, run_start, i - run_start);
            // https://url.spec.whatwg.org/#percent-encode
            const char escape[3] = {'%', upper_hex[byte >> 4], upper_hex[byte & 0x0F]};
            out.append(escape, 3);
            run_start = i + 1;
        }
    }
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
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        // https://url.spec.whatwg.org/#percent-decode, step 2.1-2.3: a "%" not followed by two
        // hex digits stays as it is.
        if (c == '%' && i + 2 < input.size() && chars::is_hex_digit(input[i + 1]) &&
            chars::is_hex_digit(input[i + 2])) {
            out += static_cast<char>(chars::hex_value(input[i + 1]) * 16 +
                                     chars::hex_value(input[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace velum::url

// The IPv4 parts of the host parser: https://url.spec.whatwg.org/#concept-ipv4-parser
#include "url/chars.hpp"
#include "url/host.hpp"

#include <algorithm>
#include <optional>

namespace velum::url {
namespace {

// Any value above this already fails every check, so parsing saturates here and never
// overflows on long digit runs.
constexpr std::uint64_t SATURATED = std::uint64_t{1} << 33;

// https://url.spec.whatwg.org/#ipv4-number-parser
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) noexcept {
    // Step 1: an empty part is not a number.
    if (input.empty()) {
        return std::nullopt;
    }
    unsigned radix = 10;
    // Step 3: "0x" or "0X" means hexadecimal.
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        // Step 4: a leading "0" means octal.
        input.remove_prefix(1);
        radix = 8;
    }
    // Step 5: "0x" alone is zero.
    std::uint64_t value = 0;
    for (const char c : input) {
        // Step 6: every code point must be a radix-R digit.
        unsigned digit = 0;
        if (radix == 16 && chars::is_hex_digit(c)) {
            digit = static_cast<unsigned>(chars::hex_value(c));
        } else if (chars::is_digit(c) && static_cast<unsigned>(c - '0') < radix) {
            digit = static_cast<unsigned>(c - '0');
        } else {
            return std::nullopt;
        }
        value = std::min(value * radix + digit, SATURATED);
    }
    return value;
}

// Splits off the text before the next "." (or all of it).
std::string_view next_part(std::string_view& rest) noexcept {
    const auto dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    return part;
}

} // namespace

bool ends_in_a_number(std::string_view input) noexcept {
    // https://url.spec.whatwg.org/#ends-in-a-number-checker, steps 1-3: the last part, ignoring
    // one trailing empty part.
    if (input.ends_with('.')) {
        input.remove_suffix(1);
        if (input.empty()) {
            return false;
        }
    }
    const auto dot = input.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
    // Every number starts with a digit, "0x" included; most domains end in a label that does not.
    if (last.empty() || !chars::is_digit(last.front())) {
        return false;
    }
    // Step 4: only ASCII digits.
    if (std::ranges::all_of(last, chars::is_digit)) {
        return true;
    }
    // Step 5: any form that the IPv4 number parser accepts.
    return parse_ipv4_number(last).has_value();
}

std::expected<std::uint32_t, ParseError> parse_ipv4(std::string_view input) noexcept {
    // Step 2: one trailing empty part is dropped.
    if (input.ends_with('.') && input.size() > 1) {
        input.remove_suffix(1);
    }
    std::uint64_t numbers[4] = {};
    std::size_t count = 0;
    std::string_view rest = input;
    bool more = true;
    while (more) {
        more = rest.find('.') != std::string_view::npos;
        const std::string_view part = next_part(rest);
        // Step 3: more than four parts fail.
        if (count == 4) {
            return std::unexpected(ParseError::invalid_ipv4);
        }
        // Step 5: each part must be a number.
        const auto number = parse_ipv4_number(part);
        if (!number) {
            return std::unexpected(ParseError::invalid_ipv4);
        }
        numbers[count++] = *number;
    }
    // Step 7: every part but the last must fit in a byte.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) {
            return std::unexpected(ParseError::invalid_ipv4);
        }
    }
    // Step 8: the last part fills the remaining bytes.
    const std::uint64_t last = numbers[count - 1];
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) {
        return std::unexpected(ParseError::invalid_ipv4);
    }
    // Steps 9-11.
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        address += numbers[i] << (8 * (3 - i));
    }
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
    // https://url.spec.whatwg.org/#concept-ipv4-serializer
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift != 0) {
            out += '.';
        }
    }
    return out;
}

} // namespace velum::url

// The IPv6 parts of the host parser: https://url.spec.whatwg.org/#concept-ipv6-parser
#include "url/chars.hpp"
#include "url/host.hpp"

#include <algorithm>
#include <utility>

namespace velum::url {
namespace {

constexpr std::unexpected<ParseError> failure() {
    return std::unexpected(ParseError::invalid_ipv6);
}

// Reads an embedded IPv4 address into two pieces, from pointer to the end of input.
// https://url.spec.whatwg.org/#concept-ipv6-parser, step 6.5.
std::expected<void, ParseError> parse_embedded_ipv4(std::string_view input, std::size_t pointer,
                                                    Ipv6Address& address,
                                                    std::size_t& piece_index) noexcept {
    // Step 6.5.3: the IPv4 part needs two free pieces.
    if (piece_index > 6) {
        return failure();
    }
    int numbers_seen = 0;
    // Step 6.5.5.
    while (pointer < input.size()) {
        int ipv4_piece = -1;
        // Step 6.5.5.2: parts after the first are introduced by ".".
        if (numbers_seen > 0) {
            if (input[pointer] == '.' && numbers_seen < 4) {
                ++pointer;
            } else {
                return failure();
            }
        }
        // Step 6.5.5.3.
        if (pointer >= input.size() || !chars::is_digit(input[pointer])) {
            return failure();
        }
        // Step 6.5.5.4: decimal only, no leading zero, at most 255.
        while (pointer < input.size() && chars::is_digit(input[pointer])) {
            const int number = input[pointer] - '0';
            if (ipv4_piece == -1) {
                ipv4_piece = number;
            } else if (ipv4_piece == 0) {
                return failure();
            } else {
                ipv4_piece = ipv4_piece * 10 + number;
            }
            if (ipv4_piece > 255) {
                return failure();
            }
            ++pointer;
        }
        // Step 6.5.5.5.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        // Steps 6.5.5.6-7.
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) {
            ++piece_index;
        }
    }
    // Step 6.5.6.
    if (numbers_seen != 4) {
        return failure();
    }
    return {};
}

} // namespace

std::expected<void, ParseError> parse_ipv6(std::string_view input, Ipv6Address& address) noexcept {
    // Steps 1-4.
    std::ranges::fill(address, std::uint16_t{0});
    std::size_t piece_index = 0;
    std::size_t compress = 8;
    bool has_compress = false;
    std::size_t pointer = 0;
    const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
    const std::size_t end = input.size();
    // Step 5: a leading "::".
    if (at(pointer) == ':' && pointer < end) {
        if (at(pointer + 1) != ':' || pointer + 1 >= end) {
            return failure();
        }
        pointer += 2;
        ++piece_index;
        compress = piece_index;
        has_compress = true;
    }
    // Step 6.
    while (pointer < end) {
        // Step 6.1.
        if (piece_index == 8) {
            return failure();
        }
        // Step 6.2: "::" may appear once.
        if (input[pointer] == ':') {
            if (has_compress) {
                return failure();
            }
            ++pointer;
            ++piece_index;
            compress = piece_index;
            has_compress = true;
            continue;
        }
        // Steps 6.3-6.4: up to four hex digits.
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && pointer < end && chars::is_hex_digit(input[pointer])) {
            value = value * 0x10 + static_cast<unsigned>(chars::hex_value(input[pointer]));
            ++pointer;
            ++length;
        }
        // Step 6.5: an embedded IPv4 address ends the input.
        if (pointer < end && input[pointer] == '.') {
            if (length == 0) {
                return failure();
            }
            pointer -= length;
            if (auto parsed = parse_embedded_ipv4(input, pointer, address, piece_index); !parsed) {
                return parsed;
            }
            break;
        }
        if (pointer < end && input[pointer] == ':') {
            // Step 6.6: a ":" must be followed by something.
            ++pointer;
            if (pointer >= end) {
                return failure();
            }
        } else if (pointer < end) {
            // Step 6.7.
            return failure();
        }
        // Steps 6.8-6.9.
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    // Step 7: move the pieces after "::" to the end.
    if (has_compress) {
        std::size_t swaps = piece_index - compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        // Step 8: without "::" all eight pieces are needed.
        return failure();
    }
    return {};
}

std::string serialize_ipv6(const Ipv6Address& address) {
    // https://url.spec.whatwg.org/#concept-ipv6-serializer, step 2: the first longest run of
    // at least two zero pieces is compressed.
    std::size_t compress = 8;
    std::size_t best_length = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t run = 0;
        while (i + run < 8 && address[i + run] == 0) {
            ++run;
        }
        if (run > best_length) {
            best_length = run;
            compress = i;
        }
        i += run == 0 ? 1 : run;
    }
    std::string out = "[";
    bool ignore0 = false;
    for (std::size_t i = 0; i < 8; ++i) {
        // Step 4.1-4.2.
        if (ignore0 && address[i] == 0) {
            continue;
        }
        ignore0 = false;
        // Step 4.3.
        if (compress == i) {
            out += i == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        // Step 4.4: lower-case hex, no leading zeros.
        constexpr std::string_view hex = "0123456789abcdef";
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (address[i] >> shift) & 0xFU;
            if (digit != 0 || started || shift == 0) {
                out += hex[digit];
                started = true;
            }
        }
        // Step 4.5.
        if (i != 7) {
            out += ':';
        }
    }
    out += ']';
    return out;
}

} // namespace velum::url

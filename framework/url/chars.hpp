#pragma once
// Code point classes of the URL Standard and the Infra Standard, on single bytes of UTF-8 text.
// Every class here is ASCII, so a byte of a multi-byte sequence never belongs to one.
#include <array>
#include <cstddef>
#include <string_view>

namespace velum::url::chars {

// https://infra.spec.whatwg.org/#ascii-digit
constexpr bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}
// https://infra.spec.whatwg.org/#ascii-alpha
constexpr bool is_alpha(char c) noexcept {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// https://infra.spec.whatwg.org/#ascii-alphanumeric
constexpr bool is_alphanumeric(char c) noexcept {
    return is_alpha(c) || is_digit(c);
}
// https://infra.spec.whatwg.org/#ascii-hex-digit
constexpr bool is_hex_digit(char c) noexcept {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// https://infra.spec.whatwg.org/#ascii-tab-or-newline
constexpr bool is_tab_or_newline(char c) noexcept {
    return c == '\t' || c == '\n' || c == '\r';
}
// https://infra.spec.whatwg.org/#c0-control-or-space
constexpr bool is_c0_control_or_space(char c) noexcept {
    return static_cast<unsigned char>(c) <= 0x20;
}
constexpr bool is_ascii(char c) noexcept {
    return static_cast<unsigned char>(c) < 0x80;
}

constexpr char to_lower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

constexpr int hex_value(char c) noexcept {
    if (is_digit(c)) {
        return c - '0';
    }
    return to_lower(c) - 'a' + 10;
}

// https://url.spec.whatwg.org/#forbidden-host-code-point
constexpr bool is_forbidden_host(char c) noexcept {
    switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point, as a table: the host parser asks it
// of every byte of a domain.
inline constexpr std::array<bool, 256> FORBIDDEN_DOMAIN = [] {
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = is_forbidden_host(static_cast<char>(byte)) || byte <= 0x1F || byte == '%' ||
                      byte == 0x7F;
    }
    return table;
}();

constexpr bool is_forbidden_domain(char c) noexcept {
    return FORBIDDEN_DOMAIN[static_cast<unsigned char>(c)];
}

// https://url.spec.whatwg.org/#windows-drive-letter
constexpr bool is_windows_drive_letter(std::string_view s) noexcept {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
constexpr bool is_normalized_windows_drive_letter(std::string_view s) noexcept {
    return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
constexpr bool starts_with_windows_drive_letter(std::string_view s) noexcept {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) {
        return false;
    }
    if (s.size() == 2) {
        return true;
    }
    const char third = s[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

} // namespace velum::url::chars

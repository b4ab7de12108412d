#include "url/one_pass.hpp"

#include "url/canonicalize.hpp"
#include "url/chars.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace velum::url {
namespace {

using Table = std::array<bool, 256>;

template <typename Holds> constexpr Table table_of(Holds holds) {
    Table table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = holds(static_cast<char>(byte));
    }
    return table;
}

// Printable ASCII, less the bytes of `left_out`.
constexpr Table printable_except(std::string_view left_out) {
    return table_of([left_out](char c) {
        return c > ' ' && c < '\x7F' && left_out.find(c) == std::string_view::npos;
    });
}

// https://url.spec.whatwg.org/#scheme-state
constexpr Table SCHEME_BYTES =
    table_of([](char c) { return chars::is_alphanumeric(c) || c == '+' || c == '-' || c == '.'; });
// A host of these bytes is, in a special URL, a domain that IDNA only lower-cases and, in any
// other URL, an opaque host that stays as written.
constexpr Table HOST_BYTES =
    table_of([](char c) { return chars::is_alphanumeric(c) || c == '-' || c == '.' || c == '_'; });
// The bytes that each component keeps as written: printable ASCII outside its percent-encode
// set, less the bytes that end the component. "%" is among them, as no set holds it; "\" is
// not in a path segment, where a special URL reads it as "/".
constexpr Table SEGMENT_BYTES = printable_except("\"#<>?^`{}/\\");
constexpr Table QUERY_BYTES = printable_except("\"#<>");
constexpr Table SPECIAL_QUERY_BYTES = printable_except("\"#<>'");
constexpr Table FRAGMENT_BYTES = printable_except("\"<>`");
// The bytes that may follow the port, and the path.
constexpr Table PORT_ENDS = table_of([](char c) { return c == '/' || c == '?' || c == '#'; });
constexpr Table PATH_ENDS = table_of([](char c) { return c == '?' || c == '#'; });

bool holds(const Table& table, char c) noexcept {
    return table[static_cast<unsigned char>(c)];
}

// Whether a path segment may be "." or ".." in one of their spellings ("%2e", ".%2E" and so
// on), which the full parser resolves.
bool may_be_dot_segment(std::string_view segment) noexcept {
    return !segment.empty() && (segment[0] == '.' || segment[0] == '%') && segment.size() <= 6 &&
           segment.find_first_not_of(".%2eE") == std::string_view::npos;
}

// Whether the host of a special URL needs the full host parser: a label that starts
// with "xn--" in any case goes through IDNA, a last label that starts with a digit may make the
// host an IPv4 address. Empty labels are left to it too.
bool special_host_needs_full_parser(std::string_view host) noexcept {
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    // One pass over the host; a search for each dot costs more on hosts this short.
    std::size_t label_begin = 0;
    for (std::size_t i = 0;; ++i) {
        if (i < host.size() && host[i] != '.') {
            continue;
        }
        const std::string_view label{host.data() + label_begin, i - label_begin};
        if (label.empty() ||
            (label.size() >= 4 && chars::to_lower(label[0]) == 'x' &&
             chars::to_lower(label[1]) == 'n' && label[2] == '-' && label[3] == '-')) {
            return true;
        }
        if (i == host.size()) {
            return chars::is_digit(label[0]);
        }
        label_begin = i + 1;
    }
}

// A plain input's parts, as positions in the input. The href is the input with the scheme
// lower-cased, the host lower-cased when the URL is special, the port in canonical form and a
// special URL's empty path written "/"; from `tail_begin` on, the input is the href.
struct Plain {
    std::size_t scheme_end = 0;
    std::size_t host_end = 0;
    std::size_t tail_begin = 0;
    std::size_t path_end = 0;
    std::optional<std::size_t> query_begin;
    std::optional<std::size_t> fragment_begin;
    std::optional<std::uint16_t> port;
    bool special = false;
};

// Reads the input once; gives up at the first byte that makes it not plain, before any memory
// is taken for the href.
class Scanner {
public:
    explicit Scanner(std::string_view input) noexcept : in_(input) {}

    bool run(Plain& plain) noexcept {
        return scheme(plain) && host(plain) && port(plain) && path(plain) &&
               query_and_fragment(plain);
    }

private:
    bool more() const noexcept { return read_ < in_.size(); }
    bool at(char c) const noexcept { return more() && in_[read_] == c; }
    bool at_end_of(const Table& ends) const noexcept { return !more() || holds(ends, in_[read_]); }
    void skip(const Table& table) noexcept {
        while (more() && holds(table, in_[read_])) {
            ++read_;
        }
    }

    // https://url.spec.whatwg.org/#scheme-state, and "//" after it.
    bool scheme(Plain& plain) noexcept {
        if (!more() || !chars::is_alpha(in_[0])) {
            return false;
        }
        skip(SCHEME_BYTES);
        plain.scheme_end = read_;
        if (!in_.substr(read_).starts_with("://")) {
            return false;
        }
        read_ += 3;
        // Every special scheme has at most five letters.
        std::array<char, 5> lower{};
        const std::size_t length = plain.scheme_end;
        if (length <= lower.size()) {
            for (std::size_t i = 0; i < length && i < lower.size(); ++i) {
                lower[i] = chars::to_lower(in_[i]);
            }
            const std::string_view name{lower.data(), length};
            plain.special = is_special_scheme(name);
            default_port_ = plain.special ? default_port(name) : std::nullopt;
            return name != "file";
        }
        return true;
    }

    bool host(Plain& plain) noexcept {
        const std::size_t begin = read_;
        skip(HOST_BYTES);
        plain.host_end = read_;
        if (read_ == begin) {
            return false;
        }
        return !plain.special || !special_host_needs_full_parser(in_.substr(begin, read_ - begin));
    }

    // https://url.spec.whatwg.org/#port-state: leading zeros go, the scheme's default port
    // goes, a port beyond 65535 fails (in the full parser).
    bool port(Plain& plain) noexcept {
        if (at(':')) {
            ++read_;
            const std::size_t digits_begin = read_;
            std::uint32_t value = 0;
            while (more() && chars::is_digit(in_[read_])) {
                value = value * 10 + static_cast<std::uint32_t>(in_[read_++] - '0');
                if (value > std::numeric_limits<std::uint16_t>::max()) {
                    return false;
                }
            }
            const auto number = static_cast<std::uint16_t>(value);
            if (read_ > digits_begin && default_port_ != number) {
                plain.port = number;
            }
        }
        plain.tail_begin = read_;
        return at_end_of(PORT_ENDS);
    }

    bool path(Plain& plain) noexcept {
        while (at('/')) {
            ++read_;
            const std::size_t begin = read_;
            skip(SEGMENT_BYTES);
            if (may_be_dot_segment(in_.substr(begin, read_ - begin))) {
                return false;
            }
        }
        plain.path_end = read_;
        return at_end_of(PATH_ENDS);
    }

    bool query_and_fragment(Plain& plain) noexcept {
        if (at('?')) {
            plain.query_begin = ++read_;
            skip(plain.special ? SPECIAL_QUERY_BYTES : QUERY_BYTES);
        }
        if (at('#')) {
            plain.fragment_begin = ++read_;
            skip(FRAGMENT_BYTES);
        }
        return !more();
    }

    std::string_view in_;
    std::size_t read_ = 0;
    std::optional<std::uint16_t> default_port_;
};

} // namespace

std::optional<Url> parse_one_pass(std::string_view input) {
    Plain plain;
    // The href has at most six bytes more than the input ("/" and a port), and offsets are
    // 32 bits.
    if (input.size() >= std::numeric_limits<std::uint32_t>::max() - 8 ||
        !Scanner(input).run(plain)) {
        return std::nullopt;
    }
    std::array<char, 5> port_digits{};
    const std::size_t port_length =
        plain.port ? static_cast<std::size_t>(
                         std::to_chars(port_digits.begin(), port_digits.end(), *plain.port).ptr -
                         port_digits.begin())
                   : 0;
    const std::size_t port_end = plain.host_end + (plain.port ? 1 + port_length : 0);
    const bool empty_special_path = plain.special && plain.path_end == plain.tail_begin;
    const std::size_t out_tail = port_end + (empty_special_path ? 1 : 0);
    const auto out = [&](std::size_t input_position) {
        return static_cast<std::uint32_t>(input_position - plain.tail_begin + out_tail);
    };

    Url url;
    const std::size_t size = out(input.size());
    // The size is returned as computed: libstdc++ 12 may hand the callback the grown capacity.
    url.buffer_.resize_and_overwrite(size, [&](char* href, std::size_t) noexcept {
        const std::size_t authority = plain.scheme_end + 3;
        std::ranges::transform(input.substr(0, plain.scheme_end), href, chars::to_lower);
        input.copy(href + plain.scheme_end, 3, plain.scheme_end);
        const std::string_view host = input.substr(authority, plain.host_end - authority);
        if (plain.special) {
            std::ranges::transform(host, href + authority, chars::to_lower);
        } else {
            host.copy(href + authority, host.size());
        }
        if (plain.port) {
            href[plain.host_end] = ':';
            std::ranges::copy_n(port_digits.begin(), static_cast<std::ptrdiff_t>(port_length),
                                href + plain.host_end + 1);
        }
        if (empty_special_path) {
            href[port_end] = '/';
        }
        input.copy(href + out_tail, input.size() - plain.tail_begin, plain.tail_begin);
        return size;
    });

    Url::Offsets& at = url.offsets_;
    at.scheme_end = static_cast<std::uint32_t>(plain.scheme_end);
    at.username_begin = at.username_end = at.password_begin = at.password_end = at.host_begin =
        at.scheme_end + 3;
    at.host_end = static_cast<std::uint32_t>(plain.host_end);
    at.port_end = at.path_begin = static_cast<std::uint32_t>(port_end);
    at.path_end = out(plain.path_end);
    at.query_begin = plain.query_begin ? out(*plain.query_begin) : Url::ABSENT;
    at.fragment_begin = plain.fragment_begin ? out(*plain.fragment_begin) : Url::ABSENT;
    url.port_ = plain.port;
    url.has_host_ = true;
    return url;
}

} // namespace velum::url

#include "url/one_pass.hpp"

#include "url/canonicalize.hpp"
#include "url/chars.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>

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

bool holds(const Table& table, char c) noexcept {
    return table[static_cast<unsigned char>(c)];
}

// Whether the input starts with a scheme, "//" and a byte of a host. Most input that is not
// plain shows it here, before any memory is taken for the href.
bool starts_plain(std::string_view input) noexcept {
    if (input.empty() || !chars::is_alpha(input[0])) {
        return false;
    }
    std::size_t i = 1;
    while (i < input.size() && holds(SCHEME_BYTES, input[i])) {
        ++i;
    }
    return input.substr(i).starts_with("://") && i + 3 < input.size() &&
           holds(HOST_BYTES, input[i + 3]);
}

// Whether a path segment may be "." or ".." in one of their spellings ("%2e", ".%2E" and so
// on), which the full parser resolves.
bool may_be_dot_segment(std::string_view segment) noexcept {
    return !segment.empty() && (segment[0] == '.' || segment[0] == '%') && segment.size() <= 6 &&
           segment.find_first_not_of(".%2eE") == std::string_view::npos;
}

// Whether the lower-cased host of a special URL needs the full host parser: a label that starts
// with "xn--" goes through IDNA, a last label that starts with a digit may make the host an
// IPv4 address. Empty labels are left to it too.
bool special_host_needs_full_parser(std::string_view host) noexcept {
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    std::size_t label_begin = 0;
    for (;;) {
        const std::size_t dot = host.find('.', label_begin);
        const std::string_view label = host.substr(label_begin, dot - label_begin);
        if (label.empty() || label.starts_with("xn--")) {
            return true;
        }
        if (dot == std::string_view::npos) {
            return chars::is_digit(label[0]);
        }
        label_begin = dot + 1;
    }
}

// Where the parts of a plain URL's href end. The scheme is followed by "://" and the host.
struct Layout {
    std::uint32_t scheme_end = 0;
    std::uint32_t host_end = 0;
    std::uint32_t port_end = 0;
    std::uint32_t path_end = 0;
    std::optional<std::uint32_t> query_begin;
    std::optional<std::uint32_t> fragment_begin;
    std::optional<std::uint16_t> port;
};

// Reads the input once and writes the href as it goes, into memory that has room for the input
// and one more byte: the href differs from the input only in case, in the port's digits and in
// the "/" that a special URL's empty path becomes.
class Writer {
public:
    Writer(std::string_view input, char* out) noexcept : in_(input), out_(out) {}

    // False as soon as the input turns out not to be plain.
    bool run(Layout& layout) noexcept {
        return scheme(layout) && host(layout) && port(layout) && path(layout) &&
               query_and_fragment(layout);
    }
    std::size_t size() const noexcept { return written_; }

private:
    bool more() const noexcept { return read_ < in_.size(); }
    bool at(char c) const noexcept { return more() && in_[read_] == c; }
    bool at_end_of(std::string_view ends) const noexcept {
        return !more() || ends.find(in_[read_]) != std::string_view::npos;
    }
    std::uint32_t here() const noexcept { return static_cast<std::uint32_t>(written_); }
    void copy() noexcept { out_[written_++] = in_[read_++]; }
    void copy_lower() noexcept { out_[written_++] = chars::to_lower(in_[read_++]); }
    void copy_while(const Table& table) noexcept {
        while (more() && holds(table, in_[read_])) {
            copy();
        }
    }

    bool scheme(Layout& layout) noexcept {
        // starts_plain has seen an ASCII alpha first and "://" after the scheme.
        while (holds(SCHEME_BYTES, in_[read_])) {
            copy_lower();
        }
        const std::string_view name{out_, written_};
        if (name == "file") {
            return false;
        }
        special_ = is_special_scheme(name);
        default_port_ = special_ ? default_port(name) : std::nullopt;
        layout.scheme_end = here();
        for (int i = 0; i < 3; ++i) {
            copy();
        }
        return true;
    }

    bool host(Layout& layout) noexcept {
        const std::size_t begin = written_;
        if (special_) {
            while (more() && holds(HOST_BYTES, in_[read_])) {
                copy_lower();
            }
        } else {
            copy_while(HOST_BYTES);
        }
        layout.host_end = here();
        const std::string_view name{out_ + begin, written_ - begin};
        return !(special_ && special_host_needs_full_parser(name));
    }

    // https://url.spec.whatwg.org/#port-state: leading zeros go, the scheme's default port
    // goes, a port beyond 65535 fails (in the full parser).
    bool port(Layout& layout) noexcept {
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
                out_[written_++] = ':';
                // The canonical digits are no more than the input's.
                const std::size_t room = read_ - digits_begin;
                written_ = static_cast<std::size_t>(
                    std::to_chars(out_ + written_, out_ + written_ + room, number).ptr - out_);
                layout.port = number;
            }
        }
        layout.port_end = here();
        return at_end_of("/?#");
    }

    bool path(Layout& layout) noexcept {
        if (!at('/') && special_) {
            // A special URL's path is never empty.
            out_[written_++] = '/';
        }
        while (at('/')) {
            copy();
            const std::size_t begin = read_;
            copy_while(SEGMENT_BYTES);
            if (may_be_dot_segment(in_.substr(begin, read_ - begin))) {
                return false;
            }
        }
        layout.path_end = here();
        return at_end_of("?#");
    }

    bool query_and_fragment(Layout& layout) noexcept {
        if (at('?')) {
            copy();
            layout.query_begin = here();
            copy_while(special_ ? SPECIAL_QUERY_BYTES : QUERY_BYTES);
        }
        if (at('#')) {
            copy();
            layout.fragment_begin = here();
            copy_while(FRAGMENT_BYTES);
        }
        return !more();
    }

    std::string_view in_;
    char* out_;
    std::size_t read_ = 0;
    std::size_t written_ = 0;
    bool special_ = false;
    std::optional<std::uint16_t> default_port_;
};

} // namespace

std::optional<Url> parse_one_pass(std::string_view input) {
    // The href has at most one byte more than the input, and offsets are 32 bits.
    if (!starts_plain(input) || input.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        return std::nullopt;
    }
    Layout layout;
    Url url;
    url.buffer_.resize_and_overwrite(input.size() + 1, [&](char* out, std::size_t) noexcept {
        Writer writer(input, out);
        return writer.run(layout) ? writer.size() : 0;
    });
    if (url.buffer_.empty()) {
        return std::nullopt;
    }
    Url::Offsets& at = url.offsets_;
    at.scheme_end = layout.scheme_end;
    at.username_begin = at.username_end = at.password_begin = at.password_end = at.host_begin =
        layout.scheme_end + 3;
    at.host_end = layout.host_end;
    at.port_end = at.path_begin = layout.port_end;
    at.path_end = layout.path_end;
    at.query_begin = layout.query_begin.value_or(Url::ABSENT);
    at.fragment_begin = layout.fragment_begin.value_or(Url::ABSENT);
    url.port_ = layout.port;
    url.has_host_ = true;
    return url;
}

} // namespace velum::url

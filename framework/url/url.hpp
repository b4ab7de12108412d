#pragma once
// velum's URL: the URL Standard's URL record in serialised form. One buffer holds the href and
// the components are ranges of it, so a parsed URL costs one allocation.
// https://url.spec.whatwg.org/
#include "url/error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace velum::url {

struct UrlRecord;
struct RecordView;

class Url {
public:
    // https://url.spec.whatwg.org/#dom-url-href
    std::string_view href() const noexcept { return buffer_; }
    // https://url.spec.whatwg.org/#dom-url-origin: the serialised origin, "null" when opaque.
    std::string origin() const;
    // https://url.spec.whatwg.org/#dom-url-protocol: the scheme and ":".
    std::string_view protocol() const noexcept { return slice(0, offsets_.scheme_end + 1); }
    std::string_view username() const noexcept {
        return slice(offsets_.username_begin, offsets_.username_end);
    }
    std::string_view password() const noexcept {
        return slice(offsets_.password_begin, offsets_.password_end);
    }
    // https://url.spec.whatwg.org/#dom-url-host: host and ":" port, or "".
    std::string_view host() const noexcept {
        return slice(offsets_.host_begin, port_ ? offsets_.port_end : offsets_.host_end);
    }
    // https://url.spec.whatwg.org/#dom-url-hostname
    std::string_view hostname() const noexcept {
        return slice(offsets_.host_begin, offsets_.host_end);
    }
    // https://url.spec.whatwg.org/#dom-url-port: the digits, or "".
    std::string_view port() const noexcept {
        return port_ ? slice(offsets_.host_end + 1, offsets_.port_end) : std::string_view{};
    }
    // https://url.spec.whatwg.org/#dom-url-pathname
    std::string_view pathname() const noexcept {
        return slice(offsets_.path_begin, offsets_.path_end);
    }
    // https://url.spec.whatwg.org/#dom-url-search: "" for a null or empty query.
    std::string_view search() const noexcept;
    // https://url.spec.whatwg.org/#dom-url-hash: "" for a null or empty fragment.
    std::string_view hash() const noexcept;

    // The scheme without ":".
    std::string_view scheme() const noexcept { return slice(0, offsets_.scheme_end); }
    // The query and the fragment without "?" or "#"; null and empty differ.
    std::optional<std::string_view> query() const noexcept;
    std::optional<std::string_view> fragment() const noexcept;
    bool has_host() const noexcept { return has_host_; }
    std::optional<std::uint16_t> port_number() const noexcept { return port_; }
    // https://url.spec.whatwg.org/#url-opaque-path
    bool has_opaque_path() const noexcept { return opaque_path_; }
    // https://url.spec.whatwg.org/#is-special
    bool is_special() const noexcept;

    // The URL API setters (https://url.spec.whatwg.org/#urlutils-members). A value that the
    // standard ignores leaves the URL unchanged; only set_href reports a failure.
    std::expected<void, ParseError> set_href(std::string_view value);
    void set_protocol(std::string_view value);
    void set_username(std::string_view value);
    void set_password(std::string_view value);
    void set_host(std::string_view value);
    void set_hostname(std::string_view value);
    void set_port(std::string_view value);
    void set_pathname(std::string_view value);
    void set_search(std::string_view value);
    void set_hash(std::string_view value);

    // Replaces the query with text that is already percent-encoded; null removes it.
    void set_query(std::optional<std::string_view> encoded);
    void clear_fragment();

    friend bool operator==(const Url& a, const Url& b) noexcept { return a.buffer_ == b.buffer_; }

    // The record form, for the parser and the setters.
    UrlRecord to_record() const;
    RecordView view() const noexcept;
    static std::expected<Url, ParseError> from_record(const UrlRecord& record);

private:
    // The parser's one-pass path writes the href and the offsets itself.
    friend std::optional<Url> parse_one_pass(std::string_view input);

    static constexpr std::uint32_t ABSENT = UINT32_MAX;

    // Ranges of buffer_; query_begin and fragment_begin are `ABSENT` when null.
    struct Offsets {
        std::uint32_t scheme_end = 0;
        std::uint32_t username_begin = 0;
        std::uint32_t username_end = 0;
        std::uint32_t password_begin = 0;
        std::uint32_t password_end = 0;
        std::uint32_t host_begin = 0;
        std::uint32_t host_end = 0;
        std::uint32_t port_end = 0;
        std::uint32_t path_begin = 0;
        std::uint32_t path_end = 0;
        std::uint32_t query_begin = ABSENT;
        std::uint32_t fragment_begin = ABSENT;
    };

    // The offsets lie within the buffer by construction, so no bounds are checked: the base's
    // view alone asks for eight slices per parse.
    std::string_view slice(std::uint32_t begin, std::uint32_t end) const noexcept {
        return {buffer_.data() + begin, end - begin};
    }

    std::string buffer_;
    Offsets offsets_;
    std::optional<std::uint16_t> port_;
    bool has_host_ = false;
    bool opaque_path_ = false;
};

// https://url.spec.whatwg.org/#concept-url-parser, without a blob URL entry: parses `input`
// against `base` when one is given.
std::expected<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

// The same parse by the full parser alone, never by the one-pass path that `parse` takes for
// plain URLs; tests hold the two to the same answers.
std::expected<Url, ParseError> parse_full(std::string_view input, const Url* base = nullptr);

// https://url.spec.whatwg.org/#dom-url-canparse
bool can_parse(std::string_view input, const Url* base = nullptr);

} // namespace velum::url

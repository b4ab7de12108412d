// Conversion between the URL record and the serialised URL.
// https://url.spec.whatwg.org/#concept-url-serializer
#include "url/record.hpp"
#include "url/url.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace velum::url {
namespace {

// Digits of a port; at most five.
struct PortText {
    char digits[8] = {};
    std::size_t length = 0;
    std::string_view view() const noexcept { return {digits, length}; }
};

PortText port_text(std::uint16_t port) noexcept {
    PortText text;
    const auto result = std::to_chars(text.digits, text.digits + sizeof text.digits, port);
    text.length = static_cast<std::size_t>(result.ptr - text.digits);
    return text;
}

// https://url.spec.whatwg.org/#url-serializer, step 3.1: a path that would read as an
// authority after the scheme gets "/." in front.
bool needs_path_guard(const UrlRecord& record) noexcept {
    return !record.host && !record.opaque_path && record.path.starts_with("//");
}

} // namespace

std::expected<Url, ParseError> Url::from_record(const UrlRecord& record) {
    const PortText port = record.port ? port_text(*record.port) : PortText{};
    const bool credentials = record.includes_credentials();
    const std::size_t size =
        record.scheme.size() + 1 +
        (record.host
             ? 2 + record.username.size() +
                   (record.password.empty() ? 0 : 1 + record.password.size()) +
                   (credentials ? 1 : 0) + record.host->size() + (record.port ? 1 + port.length : 0)
             : 0) +
        (needs_path_guard(record) ? 2 : 0) + record.path.size() +
        (record.query ? 1 + record.query->size() : 0) +
        (record.fragment ? 1 + record.fragment->size() : 0);
    // Offsets are 32 bits; `ABSENT` is reserved.
    if (size >= std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(ParseError::too_long);
    }

    Url url;
    Offsets& at = url.offsets_;
    // The size is known, so the href is written through a cursor into memory taken once.
    url.buffer_.resize_and_overwrite(size, [&](char* begin, std::size_t) noexcept {
        char* cursor = begin;
        const auto here = [&] { return static_cast<std::uint32_t>(cursor - begin); };
        const auto put = [&](std::string_view text) {
            cursor = std::ranges::copy(text, cursor).out;
        };
        // Steps 1-2: the scheme and ":".
        put(record.scheme);
        at.scheme_end = here();
        put(":");
        if (record.host) {
            // Step 2: "//", the user information, the host and the port.
            put("//");
            at.username_begin = here();
            put(record.username);
            at.username_end = here();
            at.password_begin = at.password_end = here();
            if (!record.password.empty()) {
                put(":");
                at.password_begin = here();
                put(record.password);
                at.password_end = here();
            }
            if (credentials) {
                put("@");
            }
            at.host_begin = here();
            put(*record.host);
            at.host_end = here();
            if (record.port) {
                put(":");
                put(port.view());
            }
            at.port_end = here();
        } else {
            at.username_begin = at.username_end = at.password_begin = at.password_end = here();
            at.host_begin = at.host_end = at.port_end = here();
            if (needs_path_guard(record)) {
                put("/.");
            }
        }
        // Step 4: the path.
        at.path_begin = here();
        put(record.path);
        at.path_end = here();
        // Steps 5-6: "?" and the query, "#" and the fragment.
        if (record.query) {
            put("?");
            at.query_begin = here();
            put(*record.query);
        }
        if (record.fragment) {
            put("#");
            at.fragment_begin = here();
            put(*record.fragment);
        }
        // Not the callback's second argument: libstdc++ 12 passes the grown capacity there.
        return static_cast<std::size_t>(cursor - begin);
    });
    url.port_ = record.port;
    url.has_host_ = record.host.has_value();
    url.opaque_path_ = record.opaque_path;
    return url;
}

RecordView Url::view() const noexcept {
    RecordView v;
    v.scheme = scheme();
    v.username = username();
    v.password = password();
    if (has_host_) {
        v.host = hostname();
    }
    v.port = port_;
    v.path = pathname();
    v.opaque_path = opaque_path_;
    v.query = query();
    v.fragment = fragment();
    return v;
}

UrlRecord Url::to_record() const {
    UrlRecord record;
    record.scheme = scheme();
    record.username = username();
    record.password = password();
    record.assign(record.host, has_host_ ? std::optional{hostname()} : std::nullopt);
    record.port = port_;
    record.path = pathname();
    record.opaque_path = opaque_path_;
    record.assign(record.query, query());
    record.assign(record.fragment, fragment());
    return record;
}

} // namespace velum::url

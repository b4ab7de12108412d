#include "url/url.hpp"

#include "url/canonicalize.hpp"
#include "url/one_pass.hpp"
#include "url/parser.hpp"
#include "url/record.hpp"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <utility>

namespace velum::url {

std::string_view Url::search() const noexcept {
    const auto value = query();
    if (!value || value->empty()) {
        return {};
    }
    return slice(offsets_.query_begin - 1,
                 offsets_.query_begin + static_cast<std::uint32_t>(value->size()));
}

std::string_view Url::hash() const noexcept {
    const auto value = fragment();
    if (!value || value->empty()) {
        return {};
    }
    return slice(offsets_.fragment_begin - 1, static_cast<std::uint32_t>(buffer_.size()));
}

std::optional<std::string_view> Url::query() const noexcept {
    if (offsets_.query_begin == ABSENT) {
        return std::nullopt;
    }
    const std::uint32_t end = offsets_.fragment_begin == ABSENT
                                  ? static_cast<std::uint32_t>(buffer_.size())
                                  : offsets_.fragment_begin - 1;
    return slice(offsets_.query_begin, end);
}

std::optional<std::string_view> Url::fragment() const noexcept {
    if (offsets_.fragment_begin == ABSENT) {
        return std::nullopt;
    }
    return slice(offsets_.fragment_begin, static_cast<std::uint32_t>(buffer_.size()));
}

bool Url::is_special() const noexcept {
    return is_special_scheme(scheme());
}

std::string Url::origin() const {
    // https://url.spec.whatwg.org/#concept-url-origin
    const std::string_view s = scheme();
    // A blob URL has the origin of the http(s) URL in its path.
    if (s == "blob") {
        const auto inner = parse(pathname());
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
            return inner->origin();
        }
        return "null";
    }
    // A tuple origin, serialised: https://html.spec.whatwg.org/#ascii-serialisation-of-an-origin
    if (s == "ftp" || s == "http" || s == "https" || s == "ws" || s == "wss") {
        std::string out;
        out.reserve(s.size() + 3 + host().size());
        out += s;
        out += "://";
        out += host();
        return out;
    }
    // Every other origin, file URLs included, is opaque.
    return "null";
}

std::expected<Url, ParseError> parse(std::string_view input, const Url* base) {
    if (auto url = parse_one_pass(input)) {
        return std::move(*url);
    }
    return parse_full(input, base);
}

namespace {

std::expected<Url, ParseError> parse_through_record(std::string_view input,
                                                    const RecordView* base) {
    // The record lives in this stack buffer unless the URL outgrows it; the href is then the
    // parse's one heap allocation.
    std::array<std::byte, 2048> scratch;
    std::pmr::monotonic_buffer_resource arena(scratch.data(), scratch.size());
    UrlRecord record(&arena);
    if (auto parsed = basic_parse(input, base, record); !parsed) {
        return std::unexpected(parsed.error());
    }
    return Url::from_record(record);
}

} // namespace

std::expected<Url, ParseError> parse_full(std::string_view input, const Url* base) {
    // Without a base no view is built: clearing one costs more than most parses' first states.
    if (base == nullptr) {
        return parse_through_record(input, nullptr);
    }
    const RecordView base_view = base->view();
    return parse_through_record(input, &base_view);
}

bool can_parse(std::string_view input, const Url* base) {
    return parse(input, base).has_value();
}

} // namespace velum::url

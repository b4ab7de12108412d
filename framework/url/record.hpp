#pragma once
// The URL record of the URL Standard (https://url.spec.whatwg.org/#concept-url) as the parser
// builds it. `Url` holds the serialised form; this form exists while a parse or a setter runs.
// Its texts take their memory from one resource, which a parse points at a buffer on its stack,
// so that building the record needs no heap.
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>

namespace velum::url {

struct UrlRecord {
    using Text = std::pmr::string;

    explicit UrlRecord(std::pmr::memory_resource* resource = std::pmr::get_default_resource())
        : scheme(resource), username(resource), password(resource), path(resource) {}

    Text scheme;
    Text username;
    Text password;
    // Serialised host; null when the URL has none.
    std::optional<Text> host;
    std::optional<std::uint16_t> port;
    // The path, serialised: every segment preceded by "/", so the empty list is "". An opaque
    // path is its text.
    Text path;
    bool opaque_path = false;
    std::optional<Text> query;
    std::optional<Text> fragment;

    // Sets an optional text to a copy of `value` in the record's memory, or to null. Assigning
    // an optional directly would take the memory of the source.
    void assign(std::optional<Text>& field, std::optional<std::string_view> value) const {
        if (!value) {
            field.reset();
        } else if (field) {
            field->assign(*value);
        } else {
            field = Text(*value, path.get_allocator());
        }
    }

    // https://url.spec.whatwg.org/#is-special
    bool is_special() const noexcept;
    // https://url.spec.whatwg.org/#include-credentials
    bool includes_credentials() const noexcept { return !username.empty() || !password.empty(); }
    // https://url.spec.whatwg.org/#cannot-have-a-username-password-port
    bool cannot_have_credentials_or_port() const noexcept {
        return !host || host->empty() || scheme == "file";
    }
    // The first path segment, without its "/"; empty for an empty path.
    std::string_view first_segment() const noexcept;
    // https://url.spec.whatwg.org/#shorten-a-urls-path
    void shorten_path();
    void append_segment(std::string_view segment);
};

// A read-only view of a parsed URL's components, as the parser needs them from a base URL.
struct RecordView {
    std::string_view scheme;
    std::string_view username;
    std::string_view password;
    std::optional<std::string_view> host;
    std::optional<std::uint16_t> port;
    std::string_view path;
    bool opaque_path = false;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

} // namespace velum::url

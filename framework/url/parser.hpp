#pragma once
// The URL Standard's basic URL parser on a URL record, with the state overrides that the URL
// API setters and the URL Pattern canonicalisers use.
// https://url.spec.whatwg.org/#concept-basic-url-parser
#include "url/error.hpp"
#include "url/record.hpp"

#include <expected>
#include <optional>
#include <string_view>

namespace velum::url {

// https://url.spec.whatwg.org/#url-parsing-state
enum class State : unsigned char {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    hostname,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// Whether the caller hands the parser a URL: the standard trims leading and trailing C0
// controls and spaces only from input for a new URL.
enum class Given : bool { new_url, url };

// Without a state override, `url` must be a fresh record and receives the parsed URL. With
// one, `url` is changed in place; an early return that the standard makes without failure
// reports success and may leave `url` unchanged.
std::expected<void, ParseError> basic_parse(std::string_view input, const RecordView* base,
                                            UrlRecord& url,
                                            std::optional<State> state_override = {},
                                            Given given = Given::new_url);

} // namespace velum::url

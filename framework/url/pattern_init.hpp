#pragma once
// https://urlpattern.spec.whatwg.org/#dictdef-urlpatterninit
#include "url/pattern_error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace velum::url {

// The components of a pattern or of an input given one by one. An absent component of a
// pattern is "*"; an absent component of an input is empty or comes from the base URL.
struct PatternInit {
    std::optional<std::string> protocol;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<std::string> hostname;
    std::optional<std::string> port;
    std::optional<std::string> pathname;
    std::optional<std::string> search;
    std::optional<std::string> hash;
    std::optional<std::string> base_url;

    bool operator==(const PatternInit&) const = default;
};

// Whether a dictionary describes a pattern (its values are pattern syntax) or a URL to test.
enum class InitType : std::uint8_t { pattern, url };

// https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit
// The defaults are null for "pattern" and the empty string for "url". All texts must be valid
// UTF-8.
std::expected<PatternInit, PatternError> process_init(const PatternInit& init, InitType type);

} // namespace velum::url

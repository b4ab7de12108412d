/*
 * Turns each PatternError into a short English sentence for diagnostics; the returned views point
 * at string literals, so they stay valid for the whole run.
 */
#include "url/pattern_error.hpp"

namespace velum::url {

std::string_view describe(PatternError error) noexcept {
    switch (error) {
    case PatternError::invalid_token:
        return "the pattern holds a character that cannot start a token";
    case PatternError::unexpected_token:
        return "the pattern holds a token where none of its kind may stand";
    case PatternError::duplicate_group_name:
        return "two groups of one component have the same name";
    case PatternError::invalid_regexp:
        return "a regular expression group of the pattern is not valid";
    case PatternError::invalid_component:
        return "a fixed part of the pattern cannot be canonicalised";
    case PatternError::missing_protocol:
        return "a relative pattern needs a base URL";
    case PatternError::invalid_base_url:
        return "the base URL does not parse";
    }
    // Reached only for an integer cast to PatternError outside its seven enumerators, since every
    // named case returns above.
    return "unknown URL pattern error";
}

} // namespace velum::url

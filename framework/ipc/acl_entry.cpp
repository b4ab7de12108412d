#include "ipc/acl_entry.hpp"

#include "url/pattern_origin.hpp"

#include <fnmatch.h>

namespace velum {

std::string describe(const AclPatternError& error) {
    std::string text = error.error == AclError::invalid_label_pattern ? "invalid label pattern \""
                                                                      : "invalid URL pattern \"";
    text += error.pattern;
    text += '"';
    if (error.url_error) {
        text += ": ";
        text += url::describe(*error.url_error);
    }
    return text;
}

std::expected<GlobPattern, AclPatternError> GlobPattern::compile(std::string_view text) {
    // The matcher reads C strings: an embedded NUL would silently cut the pattern short.
    if (text.find('\0') != std::string_view::npos) {
        return std::unexpected(
            AclPatternError{AclError::invalid_label_pattern, std::string(text), std::nullopt});
    }
    return GlobPattern(std::string(text));
}

bool GlobPattern::matches(std::string_view label) const {
    // A label with a NUL would reach the matcher cut short and could match as its prefix.
    if (label.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::string subject(label);
    return fnmatch(text_.c_str(), subject.c_str(), 0) == 0;
}

std::expected<RemoteOrigin, AclPatternError> RemoteOrigin::compile(std::string_view text) {
    auto pattern = url::compile_origin_pattern(text);
    if (!pattern) {
        return std::unexpected(
            AclPatternError{AclError::invalid_url_pattern, std::string(text), pattern.error()});
    }
    return RemoteOrigin{std::string(text), SharedUrlPattern(std::move(*pattern))};
}

} // namespace velum

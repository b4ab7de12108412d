#include "url/pattern_origin.hpp"

#include "url/pattern_constructor.hpp"
#include "url/pattern_text.hpp"

namespace velum::url {

std::expected<Pattern, PatternError> compile_origin_pattern(std::string_view text) {
    auto init = parse_constructor_string(pattern_text::to_scalar_values(text));
    if (!init) {
        return std::unexpected(init.error());
    }
    // Without a base URL a pattern must name its scheme.
    if (!init->protocol) {
        return std::unexpected(PatternError::missing_protocol);
    }
    // The constructor string parser already leaves the port empty when a host is named
    // without one; the others default to "*" when the pattern is created.
    const auto any_when_empty = [](std::optional<std::string>& component) {
        if (component && component->empty()) {
            component.reset();
        }
    };
    any_when_empty(init->search);
    any_when_empty(init->hash);
    any_when_empty(init->pathname);
    if (init->pathname == "/") {
        init->pathname.reset();
    }
    return Pattern::create(*init, PatternOptions{});
}

} // namespace velum::url

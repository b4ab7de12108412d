#pragma once
// velum's URL pattern: https://urlpattern.spec.whatwg.org/
// A pattern is compiled once, when it is created; testing a URL compiles nothing, never throws,
// and may run on many threads at once.
#include "url/pattern_component.hpp"
#include "url/pattern_error.hpp"
#include "url/pattern_init.hpp"
#include "url/url.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velum::url {

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatternoptions
struct PatternOptions {
    bool ignore_case = false;
};

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatterncomponentresult
struct ComponentResult {
    std::string input;
    // In the order of the groups in the component's pattern; a group that did not take part in
    // the match has no value.
    std::vector<GroupValue> groups;

    bool operator==(const ComponentResult&) const = default;
};

// https://urlpattern.spec.whatwg.org/#dictdef-urlpatternresult
struct PatternResult {
    // The input as given, and the base URL string when one was given with a URL string.
    std::vector<std::variant<std::string, PatternInit>> inputs;
    ComponentResult protocol;
    ComponentResult username;
    ComponentResult password;
    ComponentResult hostname;
    ComponentResult port;
    ComponentResult pathname;
    ComponentResult search;
    ComponentResult hash;
};

class Pattern {
public:
    // https://urlpattern.spec.whatwg.org/#dom-urlpattern-urlpattern
    static std::expected<Pattern, PatternError>
    create(std::string_view constructor_string, std::optional<std::string_view> base_url = {},
           PatternOptions options = {});
    static std::expected<Pattern, PatternError> create(const PatternInit& init,
                                                       PatternOptions options = {});

    // https://urlpattern.spec.whatwg.org/#dom-urlpattern-test
    // A URL (or base URL) that does not parse counts as no match.
    bool test(std::string_view url, std::optional<std::string_view> base = {}) const noexcept;
    bool test(const PatternInit& input) const noexcept;
    // The same as test(url.href()) for a URL already parsed, without parsing it again.
    bool test(const Url& url) const noexcept;

    // https://urlpattern.spec.whatwg.org/#dom-urlpattern-exec
    std::optional<PatternResult> exec(std::string_view url,
                                      std::optional<std::string_view> base = {}) const;
    std::optional<PatternResult> exec(const PatternInit& input) const;

    // The normalised pattern string of each component.
    std::string_view protocol() const noexcept { return protocol_.pattern_string(); }
    std::string_view username() const noexcept { return username_.pattern_string(); }
    std::string_view password() const noexcept { return password_.pattern_string(); }
    std::string_view hostname() const noexcept { return hostname_.pattern_string(); }
    std::string_view port() const noexcept { return port_.pattern_string(); }
    std::string_view pathname() const noexcept { return pathname_.pattern_string(); }
    std::string_view search() const noexcept { return search_.pattern_string(); }
    std::string_view hash() const noexcept { return hash_.pattern_string(); }

    // https://urlpattern.spec.whatwg.org/#dom-urlpattern-hasregexpgroups
    bool has_regexp_groups() const noexcept;

private:
    struct Inputs;

    Pattern(Component protocol, Component username, Component password, Component hostname,
            Component port, Component pathname, Component search, Component hash);

    static std::expected<Pattern, PatternError> create_from_init(const PatternInit& init,
                                                                 PatternOptions options);
    bool matches(const Inputs& inputs) const noexcept;
    std::optional<PatternResult>
    result(const Inputs& inputs, std::vector<std::variant<std::string, PatternInit>> given) const;

    Component protocol_;
    Component username_;
    Component password_;
    Component hostname_;
    Component port_;
    Component pathname_;
    Component search_;
    Component hash_;
    std::uint32_t max_capture_count_ = 0;
};

} // namespace velum::url

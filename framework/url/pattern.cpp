#include "url/pattern.hpp"

#include "url/canonicalize.hpp"
#include "url/pattern_constructor.hpp"
#include "url/pattern_encode.hpp"
#include "url/pattern_text.hpp"
#include "url/url.hpp"

#include <array>

namespace velum::url {
namespace {

using pattern_text::to_scalar_values;

// A text as scalar values, copied only when it is not valid UTF-8.
class ScalarValues {
public:
    explicit ScalarValues(std::string_view text) : view_(text) {
        if (!pattern_text::is_valid_utf8(text)) {
            storage_ = to_scalar_values(text);
            view_ = storage_;
        }
    }
    ScalarValues(const ScalarValues&) = delete;
    ScalarValues& operator=(const ScalarValues&) = delete;

    std::string_view view() const noexcept { return view_; }

private:
    std::string storage_;
    std::string_view view_;
};

std::optional<std::string> scalar_values(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return to_scalar_values(*text);
}

PatternInit scalar_values(const PatternInit& init) {
    return {
        scalar_values(init.protocol), scalar_values(init.username), scalar_values(init.password),
        scalar_values(init.hostname), scalar_values(init.port),     scalar_values(init.pathname),
        scalar_values(init.search),   scalar_values(init.hash),     scalar_values(init.base_url)};
}

// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
bool hostname_pattern_is_ipv6_address(std::string_view input) noexcept {
    // 1. If input's code point length is less than 2, then return false.
    if (input.size() < 2) {
        return false;
    }
    // 3-5. "[", "{[" or "\[" at the start.
    return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

PartOptions with_ignore_case(PartOptions options, bool ignore_case) noexcept {
    options.ignore_case = ignore_case;
    return options;
}

} // namespace

// The eight component values that a match tests. They view either the parsed URL or the
// processed dictionary held here, so an Inputs is filled in place and never moved.
struct Pattern::Inputs {
    std::array<std::string_view, 8> values;
    std::optional<Url> url;
    PatternInit applied;

    Inputs() = default;
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;

    // Step 5 of https://urlpattern.spec.whatwg.org/#url-pattern-match for a URL string.
    bool fill_from_url(std::string_view input, std::optional<std::string_view> base_string) {
        // 2. If baseURLString was given: set baseURL to the result of parsing it; if baseURL
        //    is failure, return null.
        std::optional<Url> base;
        if (base_string) {
            auto parsed = parse(ScalarValues(*base_string).view());
            if (!parsed) {
                return false;
            }
            base = std::move(*parsed);
        }
        // 3-4. Set url to the result of parsing input given baseURL; if url is failure, return
        //      null.
        auto parsed = parse(ScalarValues(input).view(), base ? &*base : nullptr);
        if (!parsed) {
            return false;
        }
        url = std::move(*parsed);
        fill_from_parsed(*url);
        return true;
    }

    // Steps 4-11 of https://urlpattern.spec.whatwg.org/#url-pattern-match for a URL already
    // parsed, which must outlive the inputs: take each component of url; a null host, port,
    // query or fragment is empty.
    void fill_from_parsed(const Url& parsed) {
        values = {parsed.scheme(),
                  parsed.username(),
                  parsed.password(),
                  parsed.hostname(),
                  parsed.port(),
                  parsed.pathname(),
                  parsed.query().value_or(""),
                  parsed.fragment().value_or("")};
    }

    // Step 4 of https://urlpattern.spec.whatwg.org/#url-pattern-match for a dictionary.
    bool fill_from_init(const PatternInit& input) {
        // 2. Let applyResult be the result of process a URLPatternInit given input, "url" and
        //    empty defaults. If this throws an exception, catch it, and return null.
        auto processed = process_init(scalar_values(input), InitType::url);
        if (!processed) {
            return false;
        }
        applied = std::move(*processed);
        // 3. Set each component to applyResult's.
        values = {*applied.protocol, *applied.username, *applied.password, *applied.hostname,
                  *applied.port,     *applied.pathname, *applied.search,   *applied.hash};
        return true;
    }
};

Pattern::Pattern(Component protocol, Component username, Component password, Component hostname,
                 Component port, Component pathname, Component search, Component hash)
    : protocol_(std::move(protocol)), username_(std::move(username)),
      password_(std::move(password)), hostname_(std::move(hostname)), port_(std::move(port)),
      pathname_(std::move(pathname)), search_(std::move(search)), hash_(std::move(hash)) {
    for (const Component* component :
         {&protocol_, &username_, &password_, &hostname_, &port_, &pathname_, &search_, &hash_}) {
        max_capture_count_ = std::max(max_capture_count_, component->capture_count());
    }
}

std::expected<Pattern, PatternError> Pattern::create(std::string_view constructor_string,
                                                     std::optional<std::string_view> base_url,
                                                     PatternOptions options) {
    // https://urlpattern.spec.whatwg.org/#create-a-url-pattern, step 2:
    // 1. Set init to the result of running parse a constructor string given input.
    auto init = parse_constructor_string(to_scalar_values(constructor_string));
    if (!init) {
        return std::unexpected(init.error());
    }
    // 2. If baseURL is null and init["protocol"] does not exist, then throw a TypeError.
    if (!base_url && !init->protocol) {
        return std::unexpected(PatternError::missing_protocol);
    }
    // 3. If baseURL is not null, set init["baseURL"] to baseURL.
    if (base_url) {
        init->base_url = to_scalar_values(*base_url);
    }
    return create_from_init(*init, options);
}

std::expected<Pattern, PatternError> Pattern::create(const PatternInit& init,
                                                     PatternOptions options) {
    return create_from_init(scalar_values(init), options);
}

std::expected<Pattern, PatternError> Pattern::create_from_init(const PatternInit& init,
                                                               PatternOptions options) {
    // https://urlpattern.spec.whatwg.org/#create-a-url-pattern, from step 4.
    // 4. Let processedInit be the result of process a URLPatternInit given init, "pattern",
    //    null, null, null, null, null, null, null, and null.
    auto processed = process_init(init, InitType::pattern);
    if (!processed) {
        return std::unexpected(processed.error());
    }
    // 5. For each componentName: if processedInit[componentName] does not exist, then set it
    //    to "*".
    for (std::optional<std::string>* component :
         {&processed->protocol, &processed->username, &processed->password, &processed->hostname,
          &processed->port, &processed->pathname, &processed->search, &processed->hash}) {
        if (!*component) {
            component->emplace(1, '*');
        }
    }
    // 6. If processedInit["protocol"] is a special scheme and processedInit["port"] is its
    //    corresponding default port, then set processedInit["port"] to the empty string.
    if (const auto port = default_port(*processed->protocol);
        port && is_special_scheme(*processed->protocol) &&
        *processed->port == std::to_string(*port)) {
        processed->port = std::string();
    }
    // 8-10. Compile the protocol, username and password components with default options.
    auto protocol =
        Component::compile(*processed->protocol, &pattern_encode::protocol, DEFAULT_PART_OPTIONS);
    if (!protocol) {
        return std::unexpected(protocol.error());
    }
    auto username =
        Component::compile(*processed->username, &pattern_encode::username, DEFAULT_PART_OPTIONS);
    if (!username) {
        return std::unexpected(username.error());
    }
    auto password =
        Component::compile(*processed->password, &pattern_encode::password, DEFAULT_PART_OPTIONS);
    if (!password) {
        return std::unexpected(password.error());
    }
    // 11. Compile the hostname component with hostname options, canonicalised as an IPv6
    //     address when the hostname pattern is one.
    auto hostname = Component::compile(*processed->hostname,
                                       hostname_pattern_is_ipv6_address(*processed->hostname)
                                           ? &pattern_encode::ipv6_hostname
                                           : &pattern_encode::hostname,
                                       HOSTNAME_PART_OPTIONS);
    if (!hostname) {
        return std::unexpected(hostname.error());
    }
    // 12. Compile the port component with default options.
    auto port = Component::compile(*processed->port, &pattern_encode::port, DEFAULT_PART_OPTIONS);
    if (!port) {
        return std::unexpected(port.error());
    }
    // 13. Let compileOptions be a copy of the default options with the ignore case property
    //     set to options["ignoreCase"].
    const PartOptions compile_options = with_ignore_case(DEFAULT_PART_OPTIONS, options.ignore_case);
    // 14-15. Compile the pathname with the pathname options when the protocol component
    //        matches a special scheme, and as an opaque pathname otherwise.
    const bool special = protocol_component_matches_special_scheme(*protocol);
    auto pathname = Component::compile(
        *processed->pathname,
        special ? &pattern_encode::pathname : &pattern_encode::opaque_pathname,
        special ? with_ignore_case(PATHNAME_PART_OPTIONS, options.ignore_case) : compile_options);
    if (!pathname) {
        return std::unexpected(pathname.error());
    }
    // 16-17. Compile the search and hash components with compileOptions.
    auto search = Component::compile(*processed->search, &pattern_encode::search, compile_options);
    if (!search) {
        return std::unexpected(search.error());
    }
    auto hash = Component::compile(*processed->hash, &pattern_encode::hash, compile_options);
    if (!hash) {
        return std::unexpected(hash.error());
    }
    return Pattern(std::move(*protocol), std::move(*username), std::move(*password),
                   std::move(*hostname), std::move(*port), std::move(*pathname), std::move(*search),
                   std::move(*hash));
}

bool Pattern::has_regexp_groups() const noexcept {
    // https://urlpattern.spec.whatwg.org/#url-pattern-has-regexp-groups
    for (const Component* component :
         {&protocol_, &username_, &password_, &hostname_, &port_, &pathname_, &search_, &hash_}) {
        if (component->has_regexp_groups()) {
            return true;
        }
    }
    return false;
}

bool Pattern::matches(const Inputs& inputs) const noexcept {
    // https://urlpattern.spec.whatwg.org/#url-pattern-match, steps 6 to 14: every component's
    // exec result must be non-null. Match data is made only for a component that needs its
    // regular expression.
    const std::array<const Component*, 8> components{&protocol_, &username_, &password_, &hostname_,
                                                     &port_,     &pathname_, &search_,   &hash_};
    PcreMatchData match_data;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i]->needs_match_data() && !match_data) {
            match_data = make_match_data(max_capture_count_ + 1);
            if (!match_data) {
                return false;
            }
        }
        if (!components[i]->test(inputs.values[i], match_data.get())) {
            return false;
        }
    }
    return true;
}

std::optional<PatternResult>
Pattern::result(const Inputs& inputs,
                std::vector<std::variant<std::string, PatternInit>> given) const {
    const PcreMatchData match_data = make_match_data(max_capture_count_ + 1);
    if (!match_data) {
        return std::nullopt;
    }
    // 15-16. Let result be a new URLPatternResult; set result["inputs"] to inputs.
    PatternResult result{std::move(given), {}, {}, {}, {}, {}, {}, {}, {}};
    const std::array<std::pair<const Component*, ComponentResult*>, 8> components{{
        {&protocol_, &result.protocol},
        {&username_, &result.username},
        {&password_, &result.password},
        {&hostname_, &result.hostname},
        {&port_, &result.port},
        {&pathname_, &result.pathname},
        {&search_, &result.search},
        {&hash_, &result.hash},
    }};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto& [component, component_result] = components[i];
        // 6-14. If the component's exec result is null, return null.
        if (!component->matches(inputs.values[i], match_data.get())) {
            return std::nullopt;
        }
        // 17-24. Set the component's result by creating a component match result.
        component_result->input = std::string(inputs.values[i]);
        component_result->groups = component->groups(inputs.values[i], match_data.get());
    }
    return result;
}

bool Pattern::test(std::string_view url, std::optional<std::string_view> base) const noexcept {
    Inputs inputs;
    if (!inputs.fill_from_url(url, base)) {
        return false;
    }
    return matches(inputs);
}

bool Pattern::test(const Url& url) const noexcept {
    Inputs inputs;
    inputs.fill_from_parsed(url);
    return matches(inputs);
}

bool Pattern::test(const PatternInit& input) const noexcept {
    Inputs inputs;
    if (!inputs.fill_from_init(input)) {
        return false;
    }
    return matches(inputs);
}

std::optional<PatternResult> Pattern::exec(std::string_view url,
                                           std::optional<std::string_view> base) const {
    Inputs inputs;
    if (!inputs.fill_from_url(url, base)) {
        return std::nullopt;
    }
    // 3. Append input to inputs; 5.2.2.3: append baseURLString to inputs.
    std::vector<std::variant<std::string, PatternInit>> given{to_scalar_values(url)};
    if (base) {
        given.emplace_back(to_scalar_values(*base));
    }
    return result(inputs, std::move(given));
}

std::optional<PatternResult> Pattern::exec(const PatternInit& input) const {
    Inputs inputs;
    if (!inputs.fill_from_init(input)) {
        return std::nullopt;
    }
    return result(inputs, {scalar_values(input)});
}

} // namespace velum::url

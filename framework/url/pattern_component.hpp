#pragma once
// https://urlpattern.spec.whatwg.org/#component
#include "url/pattern_error.hpp"
#include "url/pattern_parts.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

namespace velum::url {

struct PcreCodeDeleter {
    void operator()(pcre2_real_code_8* code) const noexcept;
};
struct PcreMatchDataDeleter {
    void operator()(pcre2_real_match_data_8* data) const noexcept;
};
struct PcreMatchContextDeleter {
    void operator()(pcre2_real_match_context_8* context) const noexcept;
};

using PcreMatchData = std::unique_ptr<pcre2_real_match_data_8, PcreMatchDataDeleter>;

// One group of a component match: its name and, when it took part, its text.
struct GroupValue {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const GroupValue&) const = default;
};

class Component {
public:
    // https://urlpattern.spec.whatwg.org/#compile-a-component
    // `input` must be valid UTF-8.
    static std::expected<Component, PatternError>
    compile(std::string_view input, EncodingCallback encode, const PartOptions& options);

    std::string_view pattern_string() const noexcept { return pattern_string_; }
    bool has_regexp_groups() const noexcept { return has_regexp_groups_; }

    // Match data large enough for this component; one per concurrent match.
    PcreMatchData make_match_data() const;
    std::uint32_t capture_count() const noexcept { return capture_count_; }

    // RegExpBuiltinExec on the whole input. `match_data` must hold at least capture_count() + 1
    // pairs. Hitting a resource limit counts as no match.
    bool matches(std::string_view input, pcre2_real_match_data_8* match_data) const noexcept;
    // The same answer as `matches`, without a regular expression when the component is only
    // text with at most one full wildcard at its end; `match_data` may then be null.
    bool test(std::string_view input, pcre2_real_match_data_8* match_data) const noexcept;
    bool needs_match_data() const noexcept { return !literal_; }
    // The groups of the last successful `matches` with the same match data.
    std::vector<GroupValue> groups(std::string_view input,
                                   pcre2_real_match_data_8* match_data) const;

private:
    Component() = default;
    void find_literal(const std::vector<Part>& parts, const PartOptions& options);

    std::string pattern_string_;
    std::vector<std::string> group_names_;
    std::vector<std::uint32_t> group_numbers_;
    // Per group: an optional group with neither prefix nor suffix, "(R)?". ECMAScript refuses
    // an iteration of a quantified group that matches the empty string, so such a group that
    // matched nothing did not take part; PCRE2 reports it as empty.
    std::vector<bool> empty_means_absent_;
    std::uint32_t capture_count_ = 0;
    bool has_regexp_groups_ = false;
    bool jit_ = false;
    // A component of fixed text, optionally ending in a full wildcard ("/*", "*", "https"),
    // matches without its regular expression: the text, then anything without a line terminator.
    bool literal_ = false;
    bool literal_tail_ = false;
    std::string literal_text_;
    std::unique_ptr<pcre2_real_code_8, PcreCodeDeleter> code_;
    std::unique_ptr<pcre2_real_match_context_8, PcreMatchContextDeleter> match_context_;
};

// Match data with room for `pairs` capture pairs.
PcreMatchData make_match_data(std::uint32_t pairs);

// https://urlpattern.spec.whatwg.org/#protocol-component-matches-a-special-scheme
bool protocol_component_matches_special_scheme(const Component& protocol);

} // namespace velum::url

#include "url/pattern_component.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include "url/pattern_generate.hpp"
#include "url/pattern_parser.hpp"
#include "url/pattern_regexp.hpp"

#include <pcre2.h>

namespace velum::url {
namespace {

// Bounds on one match, so that no pattern and input can make a test run or grow without end.
// Real components are short and their expressions simple; these sit far above what they need.
constexpr std::uint32_t MATCH_LIMIT = 1'000'000;
constexpr std::uint32_t DEPTH_LIMIT = 100'000;
constexpr std::uint32_t HEAP_LIMIT_KIB = 16 * 1024;

std::expected<std::unique_ptr<pcre2_code, PcreCodeDeleter>, PatternError>
compile_pcre(const std::string& source, bool ignore_case) {
    // The translated expression spells out every class and escape, so of PCRE2's own rules
    // only these remain to set: "$" matches at the very end alone, and a back reference to a
    // group that has not taken part matches the empty string, both as in ECMAScript.
    std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY |
                            PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
    if (ignore_case) {
        options |= PCRE2_CASELESS;
    }
    int error_code = 0;
    PCRE2_SIZE error_offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                     options, &error_code, &error_offset, nullptr);
    if (code == nullptr) {
        return std::unexpected(PatternError::invalid_regexp);
    }
    return std::unique_ptr<pcre2_code, PcreCodeDeleter>(code);
}

} // namespace

void PcreCodeDeleter::operator()(pcre2_real_code_8* code) const noexcept {
    pcre2_code_free(code);
}

void PcreMatchDataDeleter::operator()(pcre2_real_match_data_8* data) const noexcept {
    pcre2_match_data_free(data);
}

void PcreMatchContextDeleter::operator()(pcre2_real_match_context_8* context) const noexcept {
    pcre2_match_context_free(context);
}

PcreMatchData make_match_data(std::uint32_t pairs) {
    return PcreMatchData(pcre2_match_data_create(pairs, nullptr));
}

std::expected<Component, PatternError>
Component::compile(std::string_view input, EncodingCallback encode, const PartOptions& options) {
    // 1. Let part list be the result of running parse a pattern string given input, options,
    //    and encoding callback.
    auto parts = parse_pattern_string(input, options, encode);
    if (!parts) {
        return std::unexpected(parts.error());
    }
    // 2. Let (regular expression string, name list) be the result of running generate a
    //    regular expression and name list given part list and options.
    RegexpAndNames generated = generate_regexp_and_names(*parts, options);
    // 3-5. Let regular expression be RegExpCreate(regular expression string, flags), with the
    //      "v" flag and, when options's ignore case is true, the "i" flag. If this throws an
    //      exception, catch it, and throw a TypeError.
    auto translated = translate_regexp(generated.regexp);
    if (!translated || translated->group_numbers.size() != generated.names.size()) {
        return std::unexpected(PatternError::invalid_regexp);
    }
    auto code = compile_pcre(translated->source, options.ignore_case);
    if (!code) {
        return std::unexpected(code.error());
    }
    Component component;
    std::uint32_t capture_count = 0;
    pcre2_pattern_info(code->get(), PCRE2_INFO_CAPTURECOUNT, &capture_count);
    component.capture_count_ = capture_count;
    component.code_ = std::move(*code);
    component.match_context_.reset(pcre2_match_context_create(nullptr));
    if (!component.match_context_) {
        return std::unexpected(PatternError::invalid_regexp);
    }
    pcre2_set_match_limit(component.match_context_.get(), MATCH_LIMIT);
    pcre2_set_depth_limit(component.match_context_.get(), DEPTH_LIMIT);
    pcre2_set_heap_limit(component.match_context_.get(), HEAP_LIMIT_KIB);
    // 6. Let pattern string be the result of running generate a pattern string given part list
    //    and options.
    component.pattern_string_ = generate_pattern_string(*parts, options);
    component.group_names_ = std::move(generated.names);
    component.group_numbers_ = std::move(translated->group_numbers);
    component.find_literal(*parts, options);
    // A component that is only text is tested without its regular expression, so the JIT's cost,
    // paid at every start for every pattern of the access table, is spared; its rare full match
    // with groups runs in PCRE2's interpreter.
    if (!component.literal_) {
        component.jit_ = pcre2_jit_compile(component.code_.get(), PCRE2_JIT_COMPLETE) == 0;
    }
    // 7-8. Has regexp groups is true when one part's type is "regexp".
    for (const Part& part : *parts) {
        if (part.type == PartType::regexp) {
            component.has_regexp_groups_ = true;
        }
        if (part.type != PartType::fixed_text) {
            component.empty_means_absent_.push_back(part.modifier == PartModifier::optional &&
                                                    part.prefix.empty() && part.suffix.empty());
        }
    }
    return component;
}

namespace {

// What ECMAScript's "." refuses under the "v" flag: LF, CR, U+2028 and U+2029 (in UTF-8).
bool has_line_terminator(std::string_view input) noexcept {
    return input.find_first_of("\n\r") != std::string_view::npos ||
           input.find("\xE2\x80\xA8") != std::string_view::npos ||
           input.find("\xE2\x80\xA9") != std::string_view::npos;
}

} // namespace

void Component::find_literal(const std::vector<Part>& parts, const PartOptions& options) {
    // Case folding is the regular expression's to decide.
    if (options.ignore_case) {
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part& part = parts[i];
        if (part.modifier != PartModifier::none) {
            return;
        }
        if (part.type == PartType::fixed_text) {
            text += part.value;
        } else if (part.type == PartType::full_wildcard && i + 1 == parts.size() &&
                   part.suffix.empty()) {
            // "(?:" + prefix + "(.*)" + ")": the prefix, then the wildcard.
            text += part.prefix;
            literal_tail_ = true;
        } else {
            return;
        }
    }
    literal_ = true;
    literal_text_ = std::move(text);
}

bool Component::test(std::string_view input, pcre2_real_match_data_8* match_data) const noexcept {
    if (!literal_) {
        return matches(input, match_data);
    }
    if (!literal_tail_) {
        return input == literal_text_;
    }
    return input.starts_with(literal_text_) &&
           !has_line_terminator(input.substr(literal_text_.size()));
}

PcreMatchData Component::make_match_data() const {
    return url::make_match_data(capture_count_ + 1);
}

bool Component::matches(std::string_view input, pcre2_match_data* match_data) const noexcept {
    const auto subject = reinterpret_cast<PCRE2_SPTR>(input.data());
    constexpr std::uint32_t anchored = PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    int result = pcre2_match(code_.get(), subject, input.size(), 0, anchored, match_data,
                             match_context_.get());
    // The JIT runs on a small fixed stack; an input that needs more gets the interpreter,
    // which the heap limit bounds.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT && jit_) {
        result = pcre2_match(code_.get(), subject, input.size(), 0, anchored | PCRE2_NO_JIT,
                             match_data, match_context_.get());
    }
    return result > 0;
}

std::vector<GroupValue> Component::groups(std::string_view input,
                                          pcre2_match_data* match_data) const {
    // https://urlpattern.spec.whatwg.org/#create-a-component-match-result
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match_data);
    const std::uint32_t pairs = pcre2_get_ovector_count(match_data);
    std::vector<GroupValue> groups;
    groups.reserve(group_names_.size());
    for (std::size_t i = 0; i < group_names_.size(); ++i) {
        GroupValue group{group_names_[i], std::nullopt};
        const std::uint32_t number = group_numbers_[i];
        const bool empty = number < pairs && ovector[2 * number] == ovector[2 * number + 1];
        if (number < pairs && ovector[2 * number] != PCRE2_UNSET &&
            !(empty && empty_means_absent_[i])) {
            group.value = std::string(
                input.substr(ovector[2 * number], ovector[2 * number + 1] - ovector[2 * number]));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

bool protocol_component_matches_special_scheme(const Component& protocol) {
    // 1. Let special scheme list be « "ftp", "file", "http", "https", "ws", "wss" ».
    // 2. For each scheme of special scheme list: if RegExpBuiltinExec(protocol component's
    //    regular expression, scheme) is not null, return true.
    const PcreMatchData match_data = protocol.make_match_data();
    if (!match_data) {
        return false;
    }
    for (const std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
        if (protocol.matches(scheme, match_data.get())) {
            return true;
        }
    }
    return false;
}

} // namespace velum::url

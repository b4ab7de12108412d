#include "url/pattern_generate.hpp"

#include "url/pattern_text.hpp"

namespace velum::url {
namespace {

// https://urlpattern.spec.whatwg.org/#convert-a-modifier-to-a-string
std::string_view modifier_string(PartModifier modifier) noexcept {
    switch (modifier) {
    case PartModifier::zero_or_more:
        return "*";
    case PartModifier::optional:
        return "?";
    case PartModifier::one_or_more:
        return "+";
    case PartModifier::none:
        break;
    }
    return "";
}

bool is_ascii_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// The first code point of a non-empty, valid UTF-8 text, as a name code point after the first.
bool starts_with_name_code_point(std::string_view text) noexcept {
    return !text.empty() &&
           pattern_text::is_valid_name_code_point(pattern_text::decode(text, 0).value, false);
}

void append_regexp_part(std::string& result, const Part& part, const PartOptions& options) {
    // 5-6. The part's regular expression: its own, or the wildcard that its type names.
    std::string regexp_value = part.value;
    if (part.type == PartType::segment_wildcard) {
        regexp_value = generate_segment_wildcard_regexp(options);
    } else if (part.type == PartType::full_wildcard) {
        regexp_value = FULL_WILDCARD_REGEXP_VALUE;
    }
    const std::string_view modifier = modifier_string(part.modifier);
    const bool single =
        part.modifier == PartModifier::none || part.modifier == PartModifier::optional;
    // 7. If part's prefix is the empty string and part's suffix is the empty string:
    if (part.prefix.empty() && part.suffix.empty()) {
        if (single) {
            // 1. "(" + regexp value + ")" + modifier.
            result += "(" + regexp_value + ")";
            result += modifier;
        } else {
            // 2. "((?:" + regexp value + ")" + modifier + ")".
            result += "((?:" + regexp_value + ")";
            result += modifier;
            result += ")";
        }
        return;
    }
    const std::string prefix = escape_regexp_string(part.prefix);
    const std::string suffix = escape_regexp_string(part.suffix);
    // 8. If part's modifier is "none" or "optional":
    if (single) {
        result += "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")";
        result += modifier;
        return;
    }
    // 11. "(?:" prefix "((?:" regexp value ")(?:" suffix prefix "(?:" regexp value "))*)"
    //     suffix ")".
    result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix +
              "(?:" + regexp_value + "))*)" + suffix + ")";
    // 12. If part's modifier is "zero-or-more" then append "?" to the end of result.
    if (part.modifier == PartModifier::zero_or_more) {
        result += "?";
    }
}

// Step 3.6 to 3.8 of https://urlpattern.spec.whatwg.org/#generate-a-pattern-string: whether the
// part must be written inside "{" and "}" so that it reads back as the same part.
bool needs_grouping(const Part& part, const Part* previous, const Part* next, bool custom_name,
                    const PartOptions& options) {
    // 6. Needs grouping when the suffix is not empty, or the prefix is neither empty nor the
    //    options's prefix code point.
    bool grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
    // 7. A custom-named segment wildcard followed directly by text that would read as part of
    //    its name, or by an unnamed group, needs grouping.
    if (!grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next != nullptr && next->prefix.empty() &&
        next->suffix.empty()) {
        if (next->type == PartType::fixed_text) {
            grouping = starts_with_name_code_point(next->value);
        } else {
            grouping = !next->name.empty() && is_ascii_digit(next->name.front());
        }
    }
    // 8. A part without prefix after fixed text that ends with the prefix code point needs
    //    grouping.
    if (!grouping && part.prefix.empty() && previous != nullptr &&
        previous->type == PartType::fixed_text && !options.prefix.empty() &&
        previous->value.ends_with(options.prefix)) {
        grouping = true;
    }
    return grouping;
}

} // namespace

std::string generate_segment_wildcard_regexp(const PartOptions& options) {
    // 1. Let result be "[^".
    // 2. Append the result of running escape a regexp string given options's delimiter code
    //    point to the end of result.
    // 3. Append "]+?" to the end of result.
    return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

std::string escape_regexp_string(std::string_view input) {
    std::string result;
    result.reserve(input.size());
    // 3. For each c of input: if c is one of the regexp syntax characters, append "\", then c.
    for (const char c : input) {
        switch (c) {
        case '.':
        case '+':
        case '*':
        case '?':
        case '^':
        case '$':
        case '{':
        case '}':
        case '(':
        case ')':
        case '[':
        case ']':
        case '|':
        case '/':
        case '\\':
            result += '\\';
            break;
        default:
            break;
        }
        result += c;
    }
    return result;
}

std::string escape_pattern_string(std::string_view input) {
    std::string result;
    result.reserve(input.size());
    // 3. For each c of input: if c is one of the pattern syntax characters, append "\", then c.
    for (const char c : input) {
        switch (c) {
        case '+':
        case '*':
        case '?':
        case ':':
        case '{':
        case '}':
        case '(':
        case ')':
        case '\\':
            result += '\\';
            break;
        default:
            break;
        }
        result += c;
    }
    return result;
}

RegexpAndNames generate_regexp_and_names(const std::vector<Part>& parts,
                                         const PartOptions& options) {
    // 1. Let result be "^". 2. Let name list be a new list.
    RegexpAndNames out{"^", {}};
    // 3. For each part of part list:
    for (const Part& part : parts) {
        // 1. If part's type is "fixed-text":
        if (part.type == PartType::fixed_text) {
            if (part.modifier == PartModifier::none) {
                // 1. Append the escaped value.
                out.regexp += escape_regexp_string(part.value);
            } else {
                // 2. Append "(?:" + escaped value + ")" + modifier.
                out.regexp += "(?:" + escape_regexp_string(part.value) + ")";
                out.regexp += modifier_string(part.modifier);
            }
            continue;
        }
        // 3. Append part's name to name list.
        out.names.push_back(part.name);
        append_regexp_part(out.regexp, part, options);
    }
    // 4. Append "$" to the end of result.
    out.regexp += "$";
    return out;
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PartOptions& options) {
    // 1. Let result be the empty string.
    std::string result;
    // 3. For each index of index list:
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // 1-3. Let part, previous part and next part be the parts at index, index - 1 and
        //      index + 1, where they exist.
        const Part& part = parts[index];
        const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
        const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        // 4. If part's type is "fixed-text":
        if (part.type == PartType::fixed_text) {
            if (part.modifier == PartModifier::none) {
                result += escape_pattern_string(part.value);
            } else {
                result += "{" + escape_pattern_string(part.value) + "}";
                result += modifier_string(part.modifier);
            }
            continue;
        }
        // 5. Let custom name be true if part's name[0] is not an ASCII digit.
        const bool custom_name = !is_ascii_digit(part.name.front());
        // 6-8. Work out whether the part needs grouping.
        const bool grouping = needs_grouping(part, previous, next, custom_name, options);
        // 10. If needs grouping is true, then append "{" to the end of result.
        if (grouping) {
            result += "{";
        }
        // 11. Append the result of running escape a pattern string given part's prefix.
        result += escape_pattern_string(part.prefix);
        // 12. If custom name is true: append ":" and part's name.
        if (custom_name) {
            result += ":" + part.name;
        }
        if (part.type == PartType::regexp) {
            // 13. If part's type is "regexp": append "(" + part's value + ")".
            result += "(" + part.value + ")";
        } else if (part.type == PartType::segment_wildcard && !custom_name) {
            // 14. A segment wildcard without custom name: append "(" + the segment wildcard
            //     regexp + ")".
            result += "(" + generate_segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::full_wildcard) {
            // 15. If part's type is "full-wildcard":
            if (!custom_name &&
                (previous == nullptr || previous->type == PartType::fixed_text ||
                 previous->modifier != PartModifier::none || grouping || !part.prefix.empty())) {
                // 1. Append "*".
                result += "*";
            } else {
                // 2. Append "(" + full wildcard regexp value + ")".
                result += "(";
                result += FULL_WILDCARD_REGEXP_VALUE;
                result += ")";
            }
        }
        // 16. A custom-named segment wildcard whose suffix starts with a name code point:
        //     append "\" so that the suffix does not read as part of the name.
        if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
            starts_with_name_code_point(part.suffix)) {
            result += "\\";
        }
        // 17. Append the result of running escape a pattern string given part's suffix.
        result += escape_pattern_string(part.suffix);
        // 18. If needs grouping is true, then append "}" to the end of result.
        if (grouping) {
            result += "}";
        }
        // 19. Append the result of running convert a modifier to a string given part's
        //     modifier.
        result += modifier_string(part.modifier);
    }
    return result;
}

} // namespace velum::url

#include "url/pattern_parser.hpp"

#include "url/pattern_generate.hpp"
#include "url/pattern_tokenizer.hpp"

#include <optional>
#include <string>

namespace velum::url {
namespace {

Part fixed_text_part(std::string value, PartModifier modifier) {
    Part part;
    part.modifier = modifier;
    part.value = std::move(value);
    return part;
}

// https://urlpattern.spec.whatwg.org/#pattern-parser
class PatternParser {
public:
    PatternParser(std::vector<Token> tokens, const PartOptions& options, EncodingCallback encode)
        : tokens_(std::move(tokens)), encode_(encode),
          segment_wildcard_regexp_(generate_segment_wildcard_regexp(options)),
          prefix_code_point_(options.prefix) {}

    std::expected<std::vector<Part>, PatternError> run();

private:
    // https://urlpattern.spec.whatwg.org/#try-to-consume-a-token
    const Token* try_consume(TokenType type) noexcept {
        // 1. Assert: parser's index is less than parser's token list size.
        // 2. Let next token be parser's token list[parser's index].
        const Token& next = tokens_[index_];
        // 3. If next token's type is not type return null.
        if (next.type != type) {
            return nullptr;
        }
        // 4. Increment parser's index by 1. 5. Return next token.
        ++index_;
        return &next;
    }

    // https://urlpattern.spec.whatwg.org/#try-to-consume-a-modifier-token
    const Token* try_consume_modifier() noexcept {
        if (const Token* token = try_consume(TokenType::other_modifier)) {
            return token;
        }
        return try_consume(TokenType::asterisk);
    }

    // https://urlpattern.spec.whatwg.org/#try-to-consume-a-regexp-or-wildcard-token
    const Token* try_consume_regexp_or_wildcard(const Token* name_token) noexcept {
        const Token* token = try_consume(TokenType::regexp);
        if (name_token == nullptr && token == nullptr) {
            token = try_consume(TokenType::asterisk);
        }
        return token;
    }

    // https://urlpattern.spec.whatwg.org/#consume-a-required-token
    std::expected<const Token*, PatternError> consume_required(TokenType type) noexcept {
        if (const Token* token = try_consume(type)) {
            return token;
        }
        return std::unexpected(PatternError::unexpected_token);
    }

    // https://urlpattern.spec.whatwg.org/#consume-text
    std::string consume_text() {
        std::string result;
        while (true) {
            const Token* token = try_consume(TokenType::character);
            if (token == nullptr) {
                token = try_consume(TokenType::escaped_char);
            }
            if (token == nullptr) {
                break;
            }
            result.append(token->value);
        }
        return result;
    }

    // https://urlpattern.spec.whatwg.org/#is-a-duplicate-name
    bool is_duplicate_name(std::string_view name) const noexcept {
        for (const Part& part : parts_) {
            if (part.name == name) {
                return true;
            }
        }
        return false;
    }

    std::expected<void, PatternError> maybe_add_part_from_pending_fixed_value();
    std::expected<void, PatternError> add_part(std::string prefix, const Token* name_token,
                                               const Token* regexp_or_wildcard_token,
                                               std::string suffix, const Token* modifier_token);

    std::vector<Token> tokens_;
    EncodingCallback encode_;
    std::string segment_wildcard_regexp_;
    std::string_view prefix_code_point_;
    std::vector<Part> parts_;
    std::string pending_fixed_value_;
    std::size_t index_ = 0;
    std::size_t next_numeric_name_ = 0;
};

// https://urlpattern.spec.whatwg.org/#maybe-add-a-part-from-the-pending-fixed-value
std::expected<void, PatternError> PatternParser::maybe_add_part_from_pending_fixed_value() {
    // 1. If parser's pending fixed value is the empty string, then return.
    if (pending_fixed_value_.empty()) {
        return {};
    }
    // 2. Let encoded value be the result of running parser's encoding callback given parser's
    //    pending fixed value.
    auto encoded = encode_(pending_fixed_value_);
    if (!encoded) {
        return std::unexpected(encoded.error());
    }
    // 3. Set parser's pending fixed value to the empty string.
    pending_fixed_value_.clear();
    // 4-5. Append a new "fixed-text" part whose value is encoded value, modifier "none".
    parts_.push_back(fixed_text_part(std::move(*encoded), PartModifier::none));
    return {};
}

PartModifier to_modifier(const Token* modifier_token) noexcept {
    if (modifier_token == nullptr) {
        return PartModifier::none;
    }
    if (modifier_token->value == "?") {
        return PartModifier::optional;
    }
    if (modifier_token->value == "*") {
        return PartModifier::zero_or_more;
    }
    return PartModifier::one_or_more;
}

// https://urlpattern.spec.whatwg.org/#add-a-part
std::expected<void, PatternError> PatternParser::add_part(std::string prefix,
                                                          const Token* name_token,
                                                          const Token* regexp_or_wildcard_token,
                                                          std::string suffix,
                                                          const Token* modifier_token) {
    // 1-2. Let modifier be "none", or the one that modifier token names.
    const PartModifier modifier = to_modifier(modifier_token);
    // 3. If name token is null and regexp or wildcard token is null and modifier is "none":
    //    append prefix to the pending fixed value and return.
    if (name_token == nullptr && regexp_or_wildcard_token == nullptr &&
        modifier == PartModifier::none) {
        pending_fixed_value_.append(prefix);
        return {};
    }
    // 4. Run maybe add a part from the pending fixed value given parser.
    if (auto added = maybe_add_part_from_pending_fixed_value(); !added) {
        return added;
    }
    // 5. If name token is null and regexp or wildcard token is null:
    if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
        // 2. If prefix is the empty string, then return.
        if (prefix.empty()) {
            return {};
        }
        // 3. Let encoded value be the result of running parser's encoding callback given
        //    prefix.
        auto encoded = encode_(prefix);
        if (!encoded) {
            return std::unexpected(encoded.error());
        }
        // 4-5. Append a new "fixed-text" part with encoded value and modifier.
        parts_.push_back(fixed_text_part(std::move(*encoded), modifier));
        return {};
    }
    // 6-9. Convert the regexp or wildcard token into a regular expression.
    std::string regexp_value;
    if (regexp_or_wildcard_token == nullptr) {
        regexp_value = segment_wildcard_regexp_;
    } else if (regexp_or_wildcard_token->type == TokenType::asterisk) {
        regexp_value = FULL_WILDCARD_REGEXP_VALUE;
    } else {
        regexp_value = regexp_or_wildcard_token->value;
    }
    // 10-12. Let type be "regexp", unless the value is one of the two wildcards.
    PartType type = PartType::regexp;
    if (regexp_value == segment_wildcard_regexp_) {
        type = PartType::segment_wildcard;
        regexp_value.clear();
    } else if (regexp_value == FULL_WILDCARD_REGEXP_VALUE) {
        type = PartType::full_wildcard;
        regexp_value.clear();
    }
    // 13-15. Let name be the name token's value, or else the next numeric name, serialized.
    std::string name;
    if (name_token != nullptr) {
        name = name_token->value;
    } else {
        name = std::to_string(next_numeric_name_);
        ++next_numeric_name_;
    }
    // 16. If the result of running is a duplicate name given parser and name is true, then
    //     throw a TypeError.
    if (is_duplicate_name(name)) {
        return std::unexpected(PatternError::duplicate_group_name);
    }
    // 17-18. Encode prefix and suffix with parser's encoding callback.
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix) {
        return std::unexpected(encoded_prefix.error());
    }
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix) {
        return std::unexpected(encoded_suffix.error());
    }
    // 19-20. Append the new part.
    parts_.push_back({.type = type,
                      .modifier = modifier,
                      .value = std::move(regexp_value),
                      .name = std::move(name),
                      .prefix = std::move(*encoded_prefix),
                      .suffix = std::move(*encoded_suffix)});
    return {};
}

std::expected<std::vector<Part>, PatternError> PatternParser::run() {
    // 3. While parser's index is less than parser's token list's size:
    while (index_ < tokens_.size()) {
        // 1. Let char token be the result of running try to consume a token given parser and
        //    "char".
        const Token* char_token = try_consume(TokenType::character);
        // 2. Let name token be the result of running try to consume a token given parser and
        //    "name".
        const Token* name_token = try_consume(TokenType::name);
        // 3. Let regexp or wildcard token be the result of running try to consume a regexp or
        //    wildcard token given parser and name token.
        const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
        // 4. If name token is not null or regexp or wildcard token is not null:
        if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
            // 1-2. Let prefix be char token's value, or the empty string.
            std::string prefix;
            if (char_token != nullptr) {
                prefix = char_token->value;
            }
            // 3. If prefix is not the empty string and not options's prefix code point:
            //    append prefix to the pending fixed value and set prefix to the empty string.
            if (!prefix.empty() && prefix != prefix_code_point_) {
                pending_fixed_value_.append(prefix);
                prefix.clear();
            }
            // 4. Run maybe add a part from the pending fixed value given parser.
            if (auto added = maybe_add_part_from_pending_fixed_value(); !added) {
                return std::unexpected(added.error());
            }
            // 5. Let modifier token be the result of running try to consume a modifier token.
            const Token* modifier_token = try_consume_modifier();
            // 6. Run add a part given parser, prefix, name token, regexp or wildcard token, the
            //    empty string, and modifier token.
            if (auto added = add_part(std::move(prefix), name_token, regexp_or_wildcard_token, {},
                                      modifier_token);
                !added) {
                return std::unexpected(added.error());
            }
            continue;
        }
        // 5-6. Let fixed token be char token, or else an "escaped-char" token.
        const Token* fixed_token = char_token;
        if (fixed_token == nullptr) {
            fixed_token = try_consume(TokenType::escaped_char);
        }
        // 7. If fixed token is not null: append its value to the pending fixed value and
        //    continue.
        if (fixed_token != nullptr) {
            pending_fixed_value_.append(fixed_token->value);
            continue;
        }
        // 8. Let open token be the result of running try to consume a token given parser and
        //    "open".
        // 9. If open token is not null:
        if (try_consume(TokenType::open) != nullptr) {
            // 1. Let prefix be the result of running consume text given parser.
            std::string prefix = consume_text();
            // 2. Set name token to the result of running try to consume a token given parser
            //    and "name".
            name_token = try_consume(TokenType::name);
            // 3. Set regexp or wildcard token to the result of running try to consume a regexp
            //    or wildcard token given parser and name token.
            regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
            // 4. Let suffix be the result of running consume text given parser.
            std::string suffix = consume_text();
            // 5. Run consume a required token given parser and "close".
            if (auto close = consume_required(TokenType::close); !close) {
                return std::unexpected(close.error());
            }
            // 6. Set modifier token to the result of running try to consume a modifier token.
            const Token* modifier_token = try_consume_modifier();
            // 7. Run add a part given parser, prefix, name token, regexp or wildcard token,
            //    suffix, and modifier token.
            if (auto added = add_part(std::move(prefix), name_token, regexp_or_wildcard_token,
                                      std::move(suffix), modifier_token);
                !added) {
                return std::unexpected(added.error());
            }
            continue;
        }
        // 10. Run maybe add a part from the pending fixed value given parser.
        if (auto added = maybe_add_part_from_pending_fixed_value(); !added) {
            return std::unexpected(added.error());
        }
        // 11. Run consume a required token given parser and "end".
        if (auto end = consume_required(TokenType::end); !end) {
            return std::unexpected(end.error());
        }
    }
    // 4. Return parser's part list.
    return std::move(parts_);
}

} // namespace

std::expected<std::vector<Part>, PatternError>
parse_pattern_string(std::string_view input, const PartOptions& options, EncodingCallback encode) {
    // 2. Set parser's token list to the result of running tokenize given input and "strict".
    auto tokens = tokenize(input, TokenizePolicy::strict);
    if (!tokens) {
        return std::unexpected(tokens.error());
    }
    // 1. Let parser be a new pattern parser.
    return PatternParser(std::move(*tokens), options, encode).run();
}

} // namespace velum::url

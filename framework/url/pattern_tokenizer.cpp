#include "url/pattern_tokenizer.hpp"

#include "url/pattern_text.hpp"

namespace velum::url {
namespace {

// https://urlpattern.spec.whatwg.org/#tokenizer
class Tokenizer {
public:
    Tokenizer(std::string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    std::expected<std::vector<Token>, PatternError> run();

private:
    bool at_end(std::size_t position) const noexcept { return position >= input_.size(); }

    // https://urlpattern.spec.whatwg.org/#get-the-next-code-point
    void get_next_code_point() noexcept {
        const auto decoded = pattern_text::decode(input_, next_index_);
        code_point_ = decoded.value;
        next_index_ += decoded.length;
    }

    // https://urlpattern.spec.whatwg.org/#seek-and-get-the-next-code-point
    void seek_and_get_next_code_point(std::size_t index) noexcept {
        next_index_ = index;
        get_next_code_point();
    }

    // https://urlpattern.spec.whatwg.org/#add-a-token
    void add_token(TokenType type, std::size_t next_position, std::size_t value_position,
                   std::size_t value_length) {
        tokens_.push_back({type, index_, input_.substr(value_position, value_length)});
        index_ = next_position;
    }

    // https://urlpattern.spec.whatwg.org/#add-a-token-with-default-length
    void add_token_with_default_length(TokenType type, std::size_t next_position,
                                       std::size_t value_position) {
        add_token(type, next_position, value_position, next_position - value_position);
    }

    // https://urlpattern.spec.whatwg.org/#add-a-token-with-default-position-and-length
    void add_token_with_default_position_and_length(TokenType type) {
        add_token_with_default_length(type, next_index_, index_);
    }

    // https://urlpattern.spec.whatwg.org/#process-a-tokenizing-error
    bool process_tokenizing_error(std::size_t next_position, std::size_t value_position) {
        // 1. If tokenizer's policy is "strict", then throw a TypeError.
        if (policy_ == TokenizePolicy::strict) {
            return false;
        }
        // 3. Run add a token with default length given tokenizer, "invalid-char", next
        //    position, and value position.
        add_token_with_default_length(TokenType::invalid_char, next_position, value_position);
        return true;
    }

    bool tokenize_name();
    bool tokenize_regexp();

    std::string_view input_;
    TokenizePolicy policy_;
    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    std::size_t next_index_ = 0;
    char32_t code_point_ = 0;
};

// The ":" branch of https://urlpattern.spec.whatwg.org/#tokenize (step 2.7). Returns false for a
// strict tokenizing error.
bool Tokenizer::tokenize_name() {
    // 1. Let name position be tokenizer's next index.
    std::size_t name_position = next_index_;
    // 2. Let name start be name position.
    const std::size_t name_start = name_position;
    // 3. While name position is less than tokenizer's input's code point length:
    while (!at_end(name_position)) {
        // 1. Run seek and get the next code point given tokenizer and name position.
        seek_and_get_next_code_point(name_position);
        // 2. Let first code point be true if name position equals name start.
        const bool first = name_position == name_start;
        // 3-4. If valid code point is false break.
        if (!pattern_text::is_valid_name_code_point(code_point_, first)) {
            break;
        }
        // 5. Set name position to tokenizer's next index.
        name_position = next_index_;
    }
    // 4. If name position is less than or equal to name start: process a tokenizing error.
    if (name_position <= name_start) {
        return process_tokenizing_error(name_start, index_);
    }
    // 5. Run add a token with default length given tokenizer, "name", name position, and name
    //    start.
    add_token_with_default_length(TokenType::name, name_position, name_start);
    return true;
}

// The "(" branch of https://urlpattern.spec.whatwg.org/#tokenize (step 2.8). Returns false for a
// strict tokenizing error.
bool Tokenizer::tokenize_regexp() {
    // 1. Let depth be 1.
    std::size_t depth = 1;
    // 2-3. Let regexp position be tokenizer's next index; let regexp start be regexp position.
    std::size_t regexp_position = next_index_;
    const std::size_t regexp_start = regexp_position;
    // 5. While regexp position is less than tokenizer's input's code point length:
    while (!at_end(regexp_position)) {
        // 1. Run seek and get the next code point given tokenizer and regexp position.
        seek_and_get_next_code_point(regexp_position);
        // 2. If tokenizer's code point is not ASCII: process a tokenizing error; error.
        if (code_point_ >= 0x80) {
            return process_tokenizing_error(regexp_start, index_);
        }
        // 3. If regexp position equals regexp start and tokenizer's code point is "?": error.
        if (regexp_position == regexp_start && code_point_ == '?') {
            return process_tokenizing_error(regexp_start, index_);
        }
        // 4. If tokenizer's code point is "\":
        if (code_point_ == '\\') {
            // 1. If regexp position equals input's code point length - 1: error.
            if (at_end(next_index_)) {
                return process_tokenizing_error(regexp_start, index_);
            }
            // 2. Run get the next code point given tokenizer.
            get_next_code_point();
            // 3. If tokenizer's code point is not ASCII: error.
            if (code_point_ >= 0x80) {
                return process_tokenizing_error(regexp_start, index_);
            }
            // 4. Set regexp position to tokenizer's next index. 5. Continue.
            regexp_position = next_index_;
            continue;
        }
        // 5. If tokenizer's code point is ")":
        if (code_point_ == ')') {
            // 1. Decrement depth by 1.
            --depth;
            // 2. If depth is 0: set regexp position to tokenizer's next index and break.
            if (depth == 0) {
                regexp_position = next_index_;
                break;
            }
        } else if (code_point_ == '(') {
            // 6. Otherwise if tokenizer's code point is "(":
            // 1. Increment depth by 1.
            ++depth;
            // 2. If regexp position equals input's code point length - 1: error.
            if (at_end(next_index_)) {
                return process_tokenizing_error(regexp_start, index_);
            }
            // 3. Let temporary position be tokenizer's next index.
            const std::size_t temporary_position = next_index_;
            // 4. Run get the next code point given tokenizer.
            get_next_code_point();
            // 5. If tokenizer's code point is not "?": error.
            if (code_point_ != '?') {
                return process_tokenizing_error(regexp_start, index_);
            }
            // 6. Set tokenizer's next index to temporary position.
            next_index_ = temporary_position;
        }
        // 7. Set regexp position to tokenizer's next index.
        regexp_position = next_index_;
    }
    // 7. If depth is not zero: process a tokenizing error.
    if (depth != 0) {
        return process_tokenizing_error(regexp_start, index_);
    }
    // 8. Let regexp length be regexp position - regexp start - 1.
    const std::size_t regexp_length = regexp_position - regexp_start - 1;
    // 9. If regexp length is zero: process a tokenizing error.
    if (regexp_length == 0) {
        return process_tokenizing_error(regexp_start, index_);
    }
    // 10. Run add a token given tokenizer, "regexp", regexp position, regexp start, and regexp
    //     length.
    add_token(TokenType::regexp, regexp_position, regexp_start, regexp_length);
    return true;
}

std::expected<std::vector<Token>, PatternError> Tokenizer::run() {
    // 2. While tokenizer's index is less than tokenizer's input's code point length:
    while (!at_end(index_)) {
        // 1. Run seek and get the next code point given tokenizer and tokenizer's index.
        seek_and_get_next_code_point(index_);
        bool ok = true;
        switch (code_point_) {
        case '*':
            // 2. If tokenizer's code point is "*": add an "asterisk" token.
            add_token_with_default_position_and_length(TokenType::asterisk);
            break;
        case '+':
        case '?':
            // 3. If tokenizer's code point is "+" or "?": add an "other-modifier" token.
            add_token_with_default_position_and_length(TokenType::other_modifier);
            break;
        case '\\':
            // 4. If tokenizer's code point is "\":
            // 1. If tokenizer's index is equal to input's code point length - 1: error.
            if (at_end(next_index_)) {
                ok = process_tokenizing_error(next_index_, index_);
                break;
            }
            {
                // 2. Let escaped index be tokenizer's next index.
                const std::size_t escaped_index = next_index_;
                // 3. Run get the next code point given tokenizer.
                get_next_code_point();
                // 4. Run add a token with default length given tokenizer, "escaped-char",
                //    tokenizer's next index, and escaped index.
                add_token_with_default_length(TokenType::escaped_char, next_index_, escaped_index);
            }
            break;
        case '{':
            // 5. If tokenizer's code point is "{": add an "open" token.
            add_token_with_default_position_and_length(TokenType::open);
            break;
        case '}':
            // 6. If tokenizer's code point is "}": add a "close" token.
            add_token_with_default_position_and_length(TokenType::close);
            break;
        case ':':
            // 7. If tokenizer's code point is ":".
            ok = tokenize_name();
            break;
        case '(':
            // 8. If tokenizer's code point is "(".
            ok = tokenize_regexp();
            break;
        default:
            // 9. Run add a token with default position and length given tokenizer and "char".
            add_token_with_default_position_and_length(TokenType::character);
            break;
        }
        if (!ok) {
            return std::unexpected(PatternError::invalid_token);
        }
    }
    // 3. Run add a token with default length given tokenizer, "end", tokenizer's index, and
    //    tokenizer's index.
    add_token_with_default_length(TokenType::end, index_, index_);
    // 4. Return tokenizer's token list.
    return std::move(tokens_);
}

} // namespace

std::expected<std::vector<Token>, PatternError> tokenize(std::string_view input,
                                                         TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

} // namespace velum::url

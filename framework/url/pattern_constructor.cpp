#include "url/pattern_constructor.hpp"

#include "url/pattern_component.hpp"
#include "url/pattern_encode.hpp"
#include "url/pattern_tokenizer.hpp"

#include <vector>

namespace velum::url {
namespace {

// https://urlpattern.spec.whatwg.org/#constructor-string-parser-state
enum class State : std::uint8_t {
    init,
    protocol,
    authority,
    username,
    password,
    hostname,
    port,
    pathname,
    search,
    hash,
    done,
};

// https://urlpattern.spec.whatwg.org/#constructor-string-parser
class ConstructorStringParser {
public:
    ConstructorStringParser(std::string_view input, std::vector<Token> tokens)
        : input_(input), tokens_(std::move(tokens)) {}

    std::expected<PatternInit, PatternError> run();

private:
    // https://urlpattern.spec.whatwg.org/#get-a-safe-token
    const Token& safe_token(std::size_t index) const noexcept {
        // 1. If index is less than parser's token list's size, then return parser's token
        //    list[index].
        // 3-5. Otherwise return the last token, which is the "end" token.
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }

    // https://urlpattern.spec.whatwg.org/#is-a-non-special-pattern-char
    bool is_non_special_pattern_char(std::size_t index, std::string_view value) const noexcept {
        const Token& token = safe_token(index);
        return token.value == value &&
               (token.type == TokenType::character || token.type == TokenType::escaped_char ||
                token.type == TokenType::invalid_char);
    }

    bool current_is(std::string_view value) const noexcept {
        return is_non_special_pattern_char(token_index_, value);
    }

    // https://urlpattern.spec.whatwg.org/#next-is-authority-slashes
    bool next_is_authority_slashes() const noexcept {
        return is_non_special_pattern_char(token_index_ + 1, "/") &&
               is_non_special_pattern_char(token_index_ + 2, "/");
    }

    // https://urlpattern.spec.whatwg.org/#is-a-search-prefix
    bool is_search_prefix() const noexcept {
        // 1. If is a non-special pattern char given parser, token index and "?", return true.
        if (current_is("?")) {
            return true;
        }
        // 2. If parser's token list[parser's token index]'s value is not "?", return false.
        if (tokens_[token_index_].value != "?") {
            return false;
        }
        // 3-4. If previous index is less than 0, then return true.
        if (token_index_ == 0) {
            return true;
        }
        // 5-7. The "?" is a modifier after a name, a regexp, a group or an asterisk.
        const TokenType previous = safe_token(token_index_ - 1).type;
        return !(previous == TokenType::name || previous == TokenType::regexp ||
                 previous == TokenType::close || previous == TokenType::asterisk);
    }

    bool is_hash_prefix() const noexcept { return current_is("#"); }
    bool is_pathname_start() const noexcept { return current_is("/"); }
    bool is_protocol_suffix() const noexcept { return current_is(":"); }
    bool is_identity_terminator() const noexcept { return current_is("@"); }
    bool is_password_prefix() const noexcept { return current_is(":"); }
    bool is_port_prefix() const noexcept { return current_is(":"); }
    bool is_ipv6_open() const noexcept { return current_is("["); }
    bool is_ipv6_close() const noexcept { return current_is("]"); }
    bool is_group_open() const noexcept { return tokens_[token_index_].type == TokenType::open; }
    bool is_group_close() const noexcept { return tokens_[token_index_].type == TokenType::close; }

    // https://urlpattern.spec.whatwg.org/#rewind
    void rewind() noexcept {
        token_index_ = component_start_;
        token_increment_ = 0;
    }

    // https://urlpattern.spec.whatwg.org/#rewind-and-set-state
    void rewind_and_set_state(State state) noexcept {
        rewind();
        state_ = state;
    }

    // https://urlpattern.spec.whatwg.org/#make-a-component-string
    std::string make_component_string() const {
        // 2. Let token be parser's token list[parser's token index].
        const Token& token = tokens_[token_index_];
        // 3-4. Let component start input index be the index of the component's first token.
        const std::size_t start = safe_token(component_start_).index;
        // 5-6. Return the code point substring from it to token's index.
        return std::string(input_.substr(start, token.index - start));
    }

    std::optional<std::string>* result_slot(State state) noexcept;
    void change_state(State state, std::size_t skip);
    std::expected<void, PatternError> compute_protocol_matches_special_scheme();
    std::expected<void, PatternError> step_in_state();

    std::string_view input_;
    std::vector<Token> tokens_;
    PatternInit result_;
    std::size_t component_start_ = 0;
    std::size_t token_index_ = 0;
    std::size_t token_increment_ = 1;
    std::size_t group_depth_ = 0;
    std::ptrdiff_t hostname_ipv6_bracket_depth_ = 0;
    bool protocol_matches_special_scheme_ = false;
    State state_ = State::init;
};

std::optional<std::string>* ConstructorStringParser::result_slot(State state) noexcept {
    switch (state) {
    case State::protocol:
        return &result_.protocol;
    case State::username:
        return &result_.username;
    case State::password:
        return &result_.password;
    case State::hostname:
        return &result_.hostname;
    case State::port:
        return &result_.port;
    case State::pathname:
        return &result_.pathname;
    case State::search:
        return &result_.search;
    case State::hash:
        return &result_.hash;
    case State::init:
    case State::authority:
    case State::done:
        break;
    }
    return nullptr;
}

// https://urlpattern.spec.whatwg.org/#change-state
void ConstructorStringParser::change_state(State state, std::size_t skip) {
    // 1. If parser's state is not "init", not "authority", and not "done", then set parser's
    //    result[parser's state] to the result of running make a component string given parser.
    if (auto* slot = result_slot(state_)) {
        *slot = make_component_string();
    }
    // 2. If parser's state is not "init" and new state is not "done", then:
    if (state_ != State::init && state != State::done) {
        const bool before_host = state_ == State::protocol || state_ == State::authority ||
                                 state_ == State::username || state_ == State::password;
        const bool before_path = before_host || state_ == State::hostname || state_ == State::port;
        // 1. From before the host to the port or later, without a hostname: the hostname is
        //    the empty string.
        if (before_host &&
            (state == State::port || state == State::pathname || state == State::search ||
             state == State::hash) &&
            !result_.hostname) {
            result_.hostname = std::string();
        }
        // 2. From before the pathname to the search or hash, without a pathname: the pathname
        //    is "/" for a special scheme and the empty string otherwise.
        if (before_path && (state == State::search || state == State::hash) && !result_.pathname) {
            result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
        }
        // 3. From before the search to the hash, without a search: the search is the empty
        //    string.
        if ((before_path || state_ == State::pathname) && state == State::hash && !result_.search) {
            result_.search = std::string();
        }
    }
    // 3. Set parser's state to new state.
    state_ = state;
    // 4. Increment parser's token index by skip.
    token_index_ += skip;
    // 5. Set parser's component start to parser's token index.
    component_start_ = token_index_;
    // 6. Set parser's token increment to 0.
    token_increment_ = 0;
}

// https://urlpattern.spec.whatwg.org/#compute-protocol-matches-a-special-scheme-flag
std::expected<void, PatternError>
ConstructorStringParser::compute_protocol_matches_special_scheme() {
    // 1. Let protocol string be the result of running make a component string given parser.
    const std::string protocol_string = make_component_string();
    // 2. Let protocol component be the result of compiling a component given protocol string,
    //    canonicalize a protocol, and default options.
    auto protocol =
        Component::compile(protocol_string, &pattern_encode::protocol, DEFAULT_PART_OPTIONS);
    if (!protocol) {
        return std::unexpected(protocol.error());
    }
    // 3. If the result of running protocol component matches a special scheme given protocol
    //    component is true, then set parser's protocol matches a special scheme flag to true.
    if (protocol_component_matches_special_scheme(*protocol)) {
        protocol_matches_special_scheme_ = true;
    }
    return {};
}

// Step 2.5 of https://urlpattern.spec.whatwg.org/#parse-a-constructor-string.
std::expected<void, PatternError> ConstructorStringParser::step_in_state() {
    switch (state_) {
    case State::init:
        // 1. If the result of running is a protocol suffix given parser is true, then run
        //    rewind and set state given parser and "protocol".
        if (is_protocol_suffix()) {
            rewind_and_set_state(State::protocol);
        }
        break;
    case State::protocol:
        // 1. If the result of running is a protocol suffix given parser is true:
        if (is_protocol_suffix()) {
            // 1. Run compute protocol matches a special scheme flag given parser.
            if (auto computed = compute_protocol_matches_special_scheme(); !computed) {
                return computed;
            }
            // 2-5. The next state is "authority" after "//" or for a special scheme, else
            //      "pathname".
            State next_state = State::pathname;
            std::size_t skip = 1;
            if (next_is_authority_slashes()) {
                next_state = State::authority;
                skip = 3;
            } else if (protocol_matches_special_scheme_) {
                next_state = State::authority;
            }
            // 6. Run change state given parser, next state, and skip.
            change_state(next_state, skip);
        }
        break;
    case State::authority:
        // 1. If the result of running is an identity terminator given parser is true, then run
        //    rewind and set state given parser and "username".
        if (is_identity_terminator()) {
            rewind_and_set_state(State::username);
        } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
            // 2. Otherwise if any of the following are true: ... then run rewind and set state
            //    given parser and "hostname".
            rewind_and_set_state(State::hostname);
        }
        break;
    case State::username:
        if (is_password_prefix()) {
            change_state(State::password, 1);
        } else if (is_identity_terminator()) {
            change_state(State::hostname, 1);
        }
        break;
    case State::password:
        if (is_identity_terminator()) {
            change_state(State::hostname, 1);
        }
        break;
    case State::hostname:
        if (is_ipv6_open()) {
            ++hostname_ipv6_bracket_depth_;
        } else if (is_ipv6_close()) {
            --hostname_ipv6_bracket_depth_;
        } else if (is_port_prefix() && hostname_ipv6_bracket_depth_ == 0) {
            change_state(State::port, 1);
        } else if (is_pathname_start()) {
            change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
            change_state(State::search, 1);
        } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
        }
        break;
    case State::port:
        if (is_pathname_start()) {
            change_state(State::pathname, 0);
        } else if (is_search_prefix()) {
            change_state(State::search, 1);
        } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
        }
        break;
    case State::pathname:
        if (is_search_prefix()) {
            change_state(State::search, 1);
        } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
        }
        break;
    case State::search:
        if (is_hash_prefix()) {
            change_state(State::hash, 1);
        }
        break;
    case State::hash:
    case State::done:
        break;
    }
    return {};
}

std::expected<PatternInit, PatternError> ConstructorStringParser::run() {
    // 2. While parser's token index is less than parser's token list size:
    while (token_index_ < tokens_.size()) {
        // 1. Set parser's token increment to 1.
        token_increment_ = 1;
        // 2. If parser's token list[parser's token index]'s type is "end" then:
        if (tokens_[token_index_].type == TokenType::end) {
            // 1. If parser's state is "init": start over as a relative pattern.
            if (state_ == State::init) {
                rewind();
                if (is_hash_prefix()) {
                    change_state(State::hash, 1);
                } else if (is_search_prefix()) {
                    change_state(State::search, 1);
                } else {
                    change_state(State::pathname, 0);
                }
                token_index_ += token_increment_;
                continue;
            }
            // 2. If parser's state is "authority": the whole authority is the hostname.
            if (state_ == State::authority) {
                rewind_and_set_state(State::hostname);
                token_index_ += token_increment_;
                continue;
            }
            // 3. Run change state given parser, "done" and 0. 4. Break.
            change_state(State::done, 0);
            break;
        }
        // 3. If the result of running is a group open given parser is true: increment
        //    parser's group depth by 1 and continue.
        if (is_group_open()) {
            ++group_depth_;
            token_index_ += token_increment_;
            continue;
        }
        // 4. If parser's group depth is greater than 0:
        if (group_depth_ > 0) {
            // 1. If the result of running is a group close given parser is true, then
            //    decrement parser's group depth by 1.
            if (is_group_close()) {
                --group_depth_;
            } else {
                // 2. Otherwise: increment parser's token index and continue.
                token_index_ += token_increment_;
                continue;
            }
        }
        // 5. Switch on parser's state and run the associated steps.
        if (auto stepped = step_in_state(); !stepped) {
            return std::unexpected(stepped.error());
        }
        // 6. Increment parser's token index by parser's token increment.
        token_index_ += token_increment_;
    }
    // 3. If parser's result contains "hostname" and not "port", then set parser's
    //    result["port"] to the empty string.
    if (result_.hostname && !result_.port) {
        result_.port = std::string();
    }
    // 4. Return parser's result.
    return std::move(result_);
}

} // namespace

std::expected<PatternInit, PatternError> parse_constructor_string(std::string_view input) {
    // 1. Let parser be a new constructor string parser whose input is input and token list is
    //    the result of running tokenize given input and "lenient".
    auto tokens = tokenize(input, TokenizePolicy::lenient);
    if (!tokens) {
        return std::unexpected(tokens.error());
    }
    return ConstructorStringParser(input, std::move(*tokens)).run();
}

} // namespace velum::url

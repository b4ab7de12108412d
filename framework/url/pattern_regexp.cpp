/*
 * Translates an ECMAScript regular expression, read under the "u" and "v" flag rules, into a PCRE2
 * pattern, or refuses it with invalid_regexp. Translator walks the UTF-8 input once, advancing a
 * byte offset and appending PCRE2 text to its output. Escapes and classes are rewritten so that
 * their sets and literal code points mean what ECMAScript means; other code points are copied byte
 * for byte. A class is built as a CodePointSet: a bracket body where PCRE2 brackets can say it,
 * otherwise one-code-point expressions joined by alternation and look-aheads. The capture numbers
 * of unnamed groups are collected in order and returned with the pattern.
 */
#include "url/pattern_regexp.hpp"

#include "url/pattern_text.hpp"

#include <optional>

namespace velum::url {
namespace {

// ASCII bodies, spelled out so \w and \d keep ECMAScript's ASCII sets rather than whatever PCRE2's
// own escapes match under its options.
constexpr std::string_view WORD_BODY = "A-Za-z0-9_";
constexpr std::string_view DIGIT_BODY = "0-9";
// ECMAScript WhiteSpace and LineTerminator code points.
constexpr std::string_view SPACE_BODY = "\\x{9}-\\x{d}\\x{20}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}"
                                        "\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
// "." without the "s" flag: every code point but the line terminators.
constexpr std::string_view ANY_BUT_LINE_TERMINATOR = "[^\\x{a}\\x{d}\\x{2028}\\x{2029}]";
// The inline "s" flag makes "." match line terminators too, so this is exactly one code point of
// any kind.
constexpr std::string_view ANY_CODE_POINT = "(?s:.)";
// ECMAScript \b over ASCII word characters: exactly one side of the position is a word character.
// A look-behind fails at the start of the subject, so the start counts as a non-word side.
constexpr std::string_view WORD_BOUNDARY =
    "(?:(?<=[A-Za-z0-9_])(?![A-Za-z0-9_])|(?<![A-Za-z0-9_])(?=[A-Za-z0-9_]))";
// The opposite of WORD_BOUNDARY: both sides are word characters, or neither is.
constexpr std::string_view NOT_WORD_BOUNDARY =
    "(?:(?<=[A-Za-z0-9_])(?=[A-Za-z0-9_])|(?<![A-Za-z0-9_])(?![A-Za-z0-9_]))";

// Lowercase hexadecimal with no leading zeros, wrapped as PCRE2's braced escape; the do-while
// keeps one digit for zero. For example 0x2028 gives "\x{2028}" and 0 gives "\x{0}".
std::string hex_escape(char32_t code_point) {
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[code_point % 16]);
        code_point /= 16;
    } while (code_point != 0);
    return "\\x{" + hex + "}";
}

bool is_hex_digit(char32_t c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Callers check is_hex_digit first. A letter is folded to lowercase by OR-ing 0x20, so 'F' (0x46)
// becomes 'f' (0x66), and 'f' - 'a' + 10 gives 15.
std::uint32_t hex_value(char32_t c) noexcept {
    if (c <= '9') {
        return c - '0';
    }
    return (c | 0x20) - 'a' + 10;
}

// ECMAScript's SyntaxCharacter set; with the "u" flag only these (and "/") may be escaped to stand
// for themselves.
bool is_syntax_character(char32_t c) noexcept {
    return std::u32string_view(U"^$\\.*+?()[]{}|").find(c) != std::u32string_view::npos;
}

// A set of single code points inside a class: either the body of a PCRE2 bracket, or (when
// PCRE2's brackets cannot say it) an expression that matches exactly one code point.
struct CodePointSet {
    // Text placed between "[" and "]": ranges, \x{...} escapes and \p{...} properties,
    // concatenated for a union.
    std::string body;
    // Expressions that each consume exactly one code point, for sets that a bracket body cannot
    // express, such as a negated \D or the result of an intersection.
    std::vector<std::string> alternatives;

    bool simple() const noexcept { return alternatives.empty(); }

    std::string expression() const {
        if (simple()) {
            // An empty body is the empty set; "(?!)" never matches, which keeps "[]" matching
            // nothing. For body "0-9" plus alternative "[^A-Za-z0-9_]", the result is
            // "(?:[0-9]|[^A-Za-z0-9_])".
            return body.empty() ? std::string("(?!)") : "[" + body + "]";
        }
        std::string result = "(?:";
        if (!body.empty()) {
            result += "[" + body + "]|";
        }
        for (std::size_t i = 0; i < alternatives.size(); ++i) {
            result += (i == 0 ? "" : "|") + alternatives[i];
        }
        return result + ")";
    }

    // Union: bodies concatenate inside one bracket, and the alternatives are kept side by side.
    void add(const CodePointSet& other) {
        body += other.body;
        alternatives.insert(alternatives.end(), other.alternatives.begin(),
                            other.alternatives.end());
    }
};

CodePointSet complex_set(std::string expression) {
    return {{}, {std::move(expression)}};
}

CodePointSet complement(const CodePointSet& set) {
    if (set.simple()) {
        // The complement of the empty set is any code point, so "[^]" matches any single
        // character, line terminators included.
        return complex_set(set.body.empty() ? std::string(ANY_CODE_POINT) : "[^" + set.body + "]");
    }
    // A complex set is negated by a negative look-ahead on the whole set, followed by consuming
    // one code point.
    return complex_set("(?:(?!" + set.expression() + ")" + std::string(ANY_CODE_POINT) + ")");
}

class Translator {
public:
    explicit Translator(std::string_view input) : input_(input) {}

    std::expected<PcreRegexp, PatternError> run();

private:
    bool at_end() const noexcept { return position_ >= input_.size(); }

    // Decodes `ahead` code points past the current position without moving. Past the end it
    // returns 0.
    char32_t peek(std::size_t ahead = 0) const noexcept {
        std::size_t at = position_;
        for (std::size_t i = 0; i < ahead && at < input_.size(); ++i) {
            at += pattern_text::decode(input_, at).length;
        }
        return at < input_.size() ? pattern_text::decode(input_, at).value : 0;
    }

    char32_t next() noexcept {
        const auto decoded = pattern_text::decode(input_, position_);
        position_ += decoded.length;
        return decoded.value;
    }

    // Compares raw bytes, so it suits only the ASCII literals it is given here.
    bool consume(std::string_view literal) noexcept {
        if (input_.substr(position_).starts_with(literal)) {
            position_ += literal.size();
            return true;
        }
        return false;
    }

    static std::unexpected<PatternError> refuse() {
        return std::unexpected(PatternError::invalid_regexp);
    }

    std::expected<void, PatternError> translate_group_open();
    std::expected<void, PatternError> translate_quantifier();
    std::expected<std::string, PatternError> translate_escape();
    std::expected<char32_t, PatternError> character_escape(char32_t c);
    std::expected<char32_t, PatternError> unicode_escape();
    std::expected<std::string, PatternError> group_name();
    std::expected<std::string, PatternError> property_escape(bool negated);
    std::expected<CodePointSet, PatternError> translate_class();
    std::expected<CodePointSet, PatternError> class_operand(std::optional<char32_t>& character);

    std::string_view input_;
    std::size_t position_ = 0;
    std::string output_;
    std::uint32_t captures_ = 0;
    // Capture numbers of unnamed groups, in the order their "(" appears; named groups are counted
    // in captures_ but not listed here.
    std::vector<std::uint32_t> group_numbers_;
    // Per open group: whether it is a look-ahead or look-behind, an assertion once closed.
    std::vector<bool> lookaround_groups_;
    // Set when the last atom was ^, $, \b, \B or a closed look-around, so that a following
    // quantifier can be refused.
    bool after_assertion_ = false;
};

std::expected<PcreRegexp, PatternError> Translator::run() {
    while (!at_end()) {
        const char32_t c = peek();
        // With the "u" and "v" flags an assertion cannot be quantified.
        const bool quantified = c == '*' || c == '+' || c == '?' || c == '{';
        if (quantified && after_assertion_) {
            return refuse();
        }
        // This is recomputed before each atom. Any atom other than these clears it, so "^*" is
        // refused while "a*" is not.
        after_assertion_ =
            c == '^' || c == '$' || (c == '\\' && (peek(1) == 'b' || peek(1) == 'B'));
        switch (c) {
        case '\\': {
            auto atom = translate_escape();
            if (!atom) {
                return std::unexpected(atom.error());
            }
            output_ += *atom;
            break;
        }
        case '[': {
            next();
            auto set = translate_class();
            if (!set) {
                return std::unexpected(set.error());
            }
            output_ += set->expression();
            break;
        }
        case '(':
            if (auto opened = translate_group_open(); !opened) {
                return std::unexpected(opened.error());
            }
            break;
        // Closing a group restores whether that group was a look-around, so "(?=a)*" is refused. A
        // ")" with no open group recorded is emitted without other checks.
        case ')':
            next();
            output_ += ")";
            if (!lookaround_groups_.empty()) {
                after_assertion_ = lookaround_groups_.back();
                lookaround_groups_.pop_back();
            }
            break;
        // The set is spelled out so that it stays ECMAScript's, whatever newline convention PCRE2
        // is compiled with.
        case '.':
            next();
            output_ += ANY_BUT_LINE_TERMINATOR;
            break;
        case '{':
            if (auto quantifier = translate_quantifier(); !quantifier) {
                return std::unexpected(quantifier.error());
            }
            break;
        case '}':
        case ']':
            // With the "u" and "v" flags a lone closing brace or bracket is a syntax error.
            return refuse();
        // Plain characters, including "*", "+", "?" and "|", are copied as their UTF-8 bytes,
        // since they mean the same in PCRE2. A lazy "?" after a quantifier passes through here as
        // well.
        default: {
            const std::size_t start = position_;
            next();
            output_.append(input_.substr(start, position_ - start));
            break;
        }
        }
    }
    return PcreRegexp{std::move(output_), std::move(group_numbers_)};
}

std::expected<void, PatternError> Translator::translate_group_open() {
    next();
    if (peek() != '?') {
        ++captures_;
        group_numbers_.push_back(captures_);
        lookaround_groups_.push_back(false);
        output_ += "(";
        return {};
    }
    // "?<=" and "?<!" must be tried before the bare "?<" below; otherwise a look-behind would be
    // read as a named group. Only "?:" pushes false, because every other opener here is an
    // assertion.
    for (const std::string_view opener : {"?:", "?=", "?!", "?<=", "?<!"}) {
        if (consume(opener)) {
            lookaround_groups_.push_back(opener != "?:");
            output_ += "(";
            output_ += opener;
            return {};
        }
    }
    // A named capture takes the next capture number in PCRE2, so captures_ is advanced, but the
    // number is not added to group_numbers_.
    if (consume("?<")) {
        lookaround_groups_.push_back(false);
        auto name = group_name();
        if (!name) {
            return std::unexpected(name.error());
        }
        ++captures_;
        output_ += "(?<" + *name + ">";
        return {};
    }
    // PCRE2's own group kinds ((?>, (?|, (?#, ...) and flag modifiers are not read.
    return refuse();
}

// A group name after "(?<" or "\k<", up to and with the closing ">".
std::expected<std::string, PatternError> Translator::group_name() {
    std::string name;
    bool first = true;
    while (!at_end() && peek() != '>') {
        const char32_t c = next();
        // Each code point is checked with the name rules, using the stricter start rule for the
        // first one, and re-encoded as UTF-8.
        if (!pattern_text::is_valid_name_code_point(c, first)) {
            return refuse();
        }
        pattern_text::append_utf8(name, c);
        first = false;
    }
    // Both "(?<>" and a name that runs to the end of the input without ">" are refused.
    if (name.empty() || !consume(">")) {
        return refuse();
    }
    return name;
}

// "{n}", "{n,}" or "{n,m}"; with the "u" and "v" flags any other brace is an error.
std::expected<void, PatternError> Translator::translate_quantifier() {
    const std::size_t start = position_;
    next();
    const auto digits = [&] {
        std::size_t count = 0;
        while (peek() >= '0' && peek() <= '9') {
            next();
            ++count;
        }
        return count;
    };
    // A brace must open with at least one digit, so "{,3}" and a lone "{" are errors. The accepted
    // text is copied verbatim, since PCRE2 reads the same forms.
    if (digits() == 0) {
        return refuse();
    }
    if (consume(",")) {
        digits();
    }
    if (!consume("}")) {
        return refuse();
    }
    output_.append(input_.substr(start, position_ - start));
    return {};
}

// CharacterEscape of the ECMAScript grammar with the "u" flag, after the backslash and `c`.
std::expected<char32_t, PatternError> Translator::character_escape(char32_t c) {
    switch (c) {
    case 'f':
        return U'\f';
    case 'n':
        return U'\n';
    case 'r':
        return U'\r';
    case 't':
        return U'\t';
    case 'v':
        return U'\v';
    // \cX takes the letter modulo 32: 'J' is 74, and 74 % 32 = 10, a line feed; 'j' (106) gives
    // the same value.
    case 'c': {
        const char32_t letter = peek();
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) {
            return refuse();
        }
        next();
        return letter % 32;
    }
    case '0':
        // With the "u" flag, \0 may not be followed by a digit, since legacy octal escapes are not
        // allowed.
        if (peek() >= '0' && peek() <= '9') {
            return refuse();
        }
        return U'\0';
    case 'x': {
        // Both digits are peeked before either is consumed. "\x4" is refused, and "\x41" gives 4 *
        // 16 + 1 = 0x41.
        const char32_t high = peek();
        const char32_t low = peek(1);
        if (!is_hex_digit(high) || !is_hex_digit(low)) {
            return refuse();
        }
        next();
        next();
        return hex_value(high) * 16 + hex_value(low);
    }
    case 'u':
        return unicode_escape();
    case '/':
        return c;
    default:
        break;
    }
    if (is_syntax_character(c)) {
        return c;
    }
    return refuse();
}

// "\u{...}", "\uXXXX" or a surrogate pair of two "\uXXXX"; the "u" has been read.
std::expected<char32_t, PatternError> Translator::unicode_escape() {
    // All four digits are checked by peeking before any is consumed, so a failed attempt leaves
    // the position unchanged.
    const auto four_hex = [&]() -> std::optional<char32_t> {
        char32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (!is_hex_digit(peek(i))) {
                return std::nullopt;
            }
            value = value * 16 + hex_value(peek(i));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            next();
        }
        return value;
    };
    if (consume("{")) {
        char32_t value = 0;
        std::size_t count = 0;
        while (is_hex_digit(peek())) {
            value = value * 16 + hex_value(next());
            if (value > 0x10FFFF) {
                return refuse();
            }
            ++count;
        }
        if (count == 0 || !consume("}") || (value >= 0xD800 && value <= 0xDFFF)) {
            return refuse();
        }
        return value;
    }
    const auto unit = four_hex();
    if (!unit) {
        return refuse();
    }
    if (*unit >= 0xD800 && *unit <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
        const std::size_t mark = position_;
        position_ += 2;
        const auto trail = four_hex();
        if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
            return 0x10000 + ((*unit - 0xD800) << 10) + (*trail - 0xDC00);
        }
        // If no valid trail follows, the position goes back to the second backslash, and the lone
        // lead is refused just below.
        position_ = mark;
    }
    // A lone surrogate cannot appear in UTF-8 text, so it could never match.
    if (*unit >= 0xD800 && *unit <= 0xDFFF) {
        return refuse();
    }
    return *unit;
}

// "\p{...}" or "\P{...}" after the letter: ECMAScript names the general category and script
// values with an optional key, which PCRE2 reads without it.
std::expected<std::string, PatternError> Translator::property_escape(bool negated) {
    if (!consume("{")) {
        return refuse();
    }
    std::string property;
    // Only ASCII letters, digits, "_" and "=" may appear, so the text can be copied into PCRE2
    // unchanged. For example "Script=Greek" becomes "\p{Greek}" and "gc=Lu" becomes "\p{Lu}".
    while (!at_end() && peek() != '}') {
        const char32_t c = next();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '=')) {
            return refuse();
        }
        property += static_cast<char>(c);
    }
    if (property.empty() || !consume("}")) {
        return refuse();
    }
    for (const std::string_view key : {"General_Category=", "gc=", "Script=", "sc="}) {
        if (property.starts_with(key)) {
            property.erase(0, key.size());
        }
    }
    // Any other key, such as "Script_Extensions=", still holds "=" here and is refused.
    if (property.find('=') != std::string::npos) {
        return refuse();
    }
    return std::string(negated ? "\\P{" : "\\p{") + property + "}";
}

// An escape outside a class, from the backslash on.
std::expected<std::string, PatternError> Translator::translate_escape() {
    next();
    if (at_end()) {
        return refuse();
    }
    const char32_t c = next();
    switch (c) {
    case 'd':
        // Character class escapes outside a class become complete brackets. The negated forms are
        // built with "[^" and the same bodies.
        return "[" + std::string(DIGIT_BODY) + "]";
    case 'D':
        return "[^" + std::string(DIGIT_BODY) + "]";
    case 'w':
        return "[" + std::string(WORD_BODY) + "]";
    case 'W':
        return "[^" + std::string(WORD_BODY) + "]";
    case 's':
        return "[" + std::string(SPACE_BODY) + "]";
    case 'S':
        return "[^" + std::string(SPACE_BODY) + "]";
    case 'b':
        return std::string(WORD_BOUNDARY);
    case 'B':
        return std::string(NOT_WORD_BOUNDARY);
    case 'p':
    case 'P':
        return property_escape(c == 'P');
    case 'k': {
        if (!consume("<")) {
            return refuse();
        }
        auto name = group_name();
        if (!name) {
            return std::unexpected(name.error());
        }
        return "\\k<" + *name + ">";
    }
    default:
        break;
    }
    // A backreference by number reads every following digit, so "\12" refers to group 12. The
    // braced \g{} form keeps PCRE2 from reading a number of ten or more as an octal escape.
    if (c >= '1' && c <= '9') {
        std::uint32_t number = c - '0';
        while (peek() >= '0' && peek() <= '9') {
            number = number * 10 + (next() - '0');
            if (number > 65535) {
                return refuse();
            }
        }
        return "\\g{" + std::to_string(number) + "}";
    }
    // Every remaining escape names one code point. Emitting it as \x{...} makes it literal in
    // PCRE2, even for characters such as "/" or "." that are special there.
    auto character = character_escape(c);
    if (!character) {
        return std::unexpected(character.error());
    }
    return hex_escape(*character);
}

// One ClassSetOperand or ClassSetCharacter. `character` is set when it was a single character,
// which may start a range.
std::expected<CodePointSet, PatternError>
Translator::class_operand(std::optional<char32_t>& character) {
    character.reset();
    const char32_t c = next();
    // A nested class under the "v" flag. It leaves `character` empty, so it cannot start a range.
    if (c == '[') {
        return translate_class();
    }
    if (c == '\\') {
        if (at_end()) {
            return refuse();
        }
        const char32_t e = next();
        switch (e) {
        case 'd':
            return CodePointSet{std::string(DIGIT_BODY), {}};
        // Negated shorthands cannot be merged into an outer bracket body, so they are kept as
        // one-code-point alternatives.
        case 'D':
            return complex_set("[^" + std::string(DIGIT_BODY) + "]");
        case 'w':
            return CodePointSet{std::string(WORD_BODY), {}};
        case 'W':
            return complex_set("[^" + std::string(WORD_BODY) + "]");
        case 's':
            return CodePointSet{std::string(SPACE_BODY), {}};
        case 'S':
            return complex_set("[^" + std::string(SPACE_BODY) + "]");
        case 'p':
        case 'P': {
            auto property = property_escape(e == 'P');
            if (!property) {
                return std::unexpected(property.error());
            }
            return CodePointSet{std::move(*property), {}};
        }
        case 'b':
            // Inside a class, \b is the backspace U+0008, not a word boundary.
            character = U'\b';
            break;
        default:
            // ClassSetReservedPunctuator may be escaped inside a class.
            if (std::u32string_view(U"&-!#%,:;<=>@`~").find(e) != std::u32string_view::npos) {
                character = e;
                break;
            }
            // "\q{...}" (strings in a class) is not supported.
            auto escaped = character_escape(e);
            if (!escaped) {
                return std::unexpected(escaped.error());
            }
            character = *escaped;
            break;
        }
        return CodePointSet{hex_escape(*character), {}};
    }
    // ClassSetSyntaxCharacter must be escaped; a doubled ClassSetReservedDoublePunctuator is
    // reserved.
    if (std::u32string_view(U"(){}/-|]").find(c) != std::u32string_view::npos) {
        return refuse();
    }
    // A doubled punctuator such as "!!" is reserved by the "v" flag. A single one is a literal.
    if (std::u32string_view(U"&!#$%*+,.:;<=>?@^`~").find(c) != std::u32string_view::npos &&
        peek() == c) {
        return refuse();
    }
    character = c;
    return CodePointSet{hex_escape(c), {}};
}

// A class, after its "[", up to and with its "]".
std::expected<CodePointSet, PatternError> Translator::translate_class() {
    // The "^" is read only straight after "[", so it negates the whole class; the complement is
    // applied after the class is built.
    const bool negated = consume("^");
    enum class Operation : std::uint8_t { none, intersection, subtraction };
    Operation operation = Operation::none;
    std::vector<CodePointSet> operands;
    bool had_range = false;
    bool expect_operand = true;
    while (true) {
        if (at_end()) {
            return refuse();
        }
        if (peek() == ']') {
            next();
            break;
        }
        const bool and_and = peek() == '&' && peek(1) == '&';
        // "&&" and "--" are operators. The first one needs exactly one operand before it and no
        // range, and any later one must repeat the same operator after an operand. So "[a&&b--c]"
        // and "[ab&&c]" are refused.
        if (and_and || (peek() == '-' && peek(1) == '-')) {
            // ClassIntersection and ClassSubtraction join single operands with one operator.
            const Operation found = and_and ? Operation::intersection : Operation::subtraction;
            if (operation == Operation::none ? operands.size() != 1 || had_range
                                             : operation != found || expect_operand) {
                return refuse();
            }
            position_ += 2;
            operation = found;
            expect_operand = true;
            continue;
        }
        if (operation != Operation::none && !expect_operand) {
            return refuse();
        }
        std::optional<char32_t> character;
        auto operand = class_operand(character);
        if (!operand) {
            return std::unexpected(operand.error());
        }
        // A single character followed by one "-" (not "--") starts a range. Its upper end must
        // also be a single character, no lower than the start; "[a-z]" becomes the body
        // "\x{61}-\x{7a}".
        if (character && peek() == '-' && peek(1) != '-') {
            // ClassSetRange, which only a union may hold.
            next();
            if (at_end() || operation != Operation::none) {
                return refuse();
            }
            std::optional<char32_t> last;
            if (auto upper = class_operand(last); !upper) {
                return std::unexpected(upper.error());
            }
            if (!last || *last < *character) {
                return refuse();
            }
            operand = CodePointSet{hex_escape(*character) + "-" + hex_escape(*last), {}};
            had_range = true;
        }
        operands.push_back(std::move(*operand));
        expect_operand = false;
    }
    // A trailing operator with no operand after it, as in "[a&&]", is refused.
    if (operation != Operation::none && expect_operand) {
        return refuse();
    }
    CodePointSet result;
    if (operation == Operation::none) {
        for (const CodePointSet& operand : operands) {
            result.add(operand);
        }
    } else {
        // One code point that every other operand admits (or, for a subtraction, that none of
        // them admits), and that the first operand then consumes.
        std::string expression = "(?:";
        // For "[\w&&\d]" this gives "(?:(?=[0-9])[A-Za-z0-9_])". For a subtraction each look-ahead
        // is negative, so "[\w--\d]" consumes a word character that is not a digit.
        for (std::size_t i = 1; i < operands.size(); ++i) {
            expression += (operation == Operation::intersection ? "(?=" : "(?!") +
                          operands[i].expression() + ")";
        }
        expression += operands.front().expression() + ")";
        result = complex_set(std::move(expression));
    }
    return negated ? complement(result) : result;
}

} // namespace

// Runs a fresh Translator over the whole input, so no state carries over between calls.
std::expected<PcreRegexp, PatternError> translate_regexp(std::string_view ecmascript) {
    return Translator(ecmascript).run();
}

} // namespace velum::url

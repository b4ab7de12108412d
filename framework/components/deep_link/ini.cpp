/*
 * Reads and writes the key=value files of desktop entries. read splits text into lines, skips
 * blank lines and '#' or ';' comments, and opens or reopens sections on bracketed headers. It
 * stores decoded key/value pairs, and a later duplicate key overwrites an earlier one in place.
 * Values may be quoted with ' or ", and backslash escapes are decoded in headers, keys and values.
 * write emits the sectionless entries first, then each section, escaping the characters that would
 * otherwise read back differently; read errors carry a one-based line number.
 */
#include "components/deep_link/ini.hpp"

#include <algorithm>
#include <optional>

namespace velum::deep_link::ini {
namespace {

// Newline is absent because lines are split on it first; the trailing \r of CRLF lines is trimmed
// here.
constexpr std::string_view WHITE_SPACE = " \t\r\v\f";
constexpr char HEX_DIGITS[] = "0123456789abcdef";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(WHITE_SPACE);
    // For example, "  a b \t" yields "a b".
    return text.substr(first, last - first + 1);
}

bool is_ascii_punctuation(char c) {
    const bool alphanumeric =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // This is printable non-space ASCII minus letters and digits, such as '=', '[' or '"'. These
    // are the characters a backslash escapes literally.
    return c >= '!' && c <= '~' && !alphanumeric;
}

bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes below space and DEL count, so UTF-8 bytes of 0x80 and up pass through unescaped.
    return byte < 0x20 || byte == 0x7f;
}

std::optional<int> hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// What the text at a backslash stands for: the character and how many input characters it
// takes. A backslash that starts no escape stands for itself.
struct Escape {
    char character;
    std::size_t length;
};

Escape read_escape(std::string_view text, std::size_t at) {
    constexpr Escape ordinary_backslash{'\\', 1};
    // A backslash that ends the text stands for itself.
    if (at + 1 >= text.size()) {
        return ordinary_backslash;
    }
    switch (const char c = text[at + 1]) {
    case 'n':
        return {'\n', 2};
    case 't':
        return {'\t', 2};
    case 'r':
        return {'\r', 2};
    case 's':
        // \s stands for a space, which lets a key or value keep leading or trailing spaces past
        // trimming.
        return {' ', 2};
    case '0':
        return {'\0', 2};
    case 'x': {
        // Two more characters are needed. For "\x4" at the end, the backslash stands for itself
        // and "x4" is read plainly.
        if (at + 3 >= text.size()) {
            return ordinary_backslash;
        }
        const auto high = hex_value(text[at + 2]);
        const auto low = hex_value(text[at + 3]);
        if (!high || !low) {
            return ordinary_backslash;
        }
        // For example, "\x41" gives 4*16+1 = 65, the character 'A', and takes four characters.
        return {static_cast<char>(*high * 16 + *low), 4};
    }
    default:
        // A letter or digit after the backslash, as in "\q", leaves the backslash in place, and
        // the next character is read normally.
        return is_ascii_punctuation(c) ? Escape{c, 2} : ordinary_backslash;
    }
}

void append_decoded(std::string_view raw, std::string& out) {
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '\\') {
            out += raw[i++];
            continue;
        }
        const auto escape = read_escape(raw, i);
        out += escape.character;
        i += escape.length;
    }
}

std::string decoded(std::string_view raw) {
    std::string out;
    append_decoded(raw, out);
    return out;
}

// The position of the first "=" that is not part of an escape.
std::optional<std::size_t> find_separator(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '=') {
            return i;
        }
        // Skipping whole escapes means "\=" does not separate key from value; in "a\=b=c" the
        // separator is at index 4.
        i += line[i] == '\\' ? read_escape(line, i).length : 1;
    }
    return std::nullopt;
}

std::expected<std::string, ReadError> read_value(std::string_view raw) {
    // Unquoted values, the empty one included, are only decoded.
    if (raw.empty() || (raw.front() != '"' && raw.front() != '\'')) {
        return decoded(raw);
    }
    const char quote = raw.front();
    std::string value;
    for (std::size_t i = 1; i < raw.size();) {
        if (raw[i] == quote) {
            // Text after the closing quote is decoded and appended, so "a b" %u (with the quotes)
            // reads as a b %u.
            append_decoded(raw.substr(i + 1), value);
            return value;
        }
        // Escapes inside quotes are decoded too, so \" does not close a double-quoted value.
        if (raw[i] == '\\') {
            const auto escape = read_escape(raw, i);
            value += escape.character;
            i += escape.length;
        } else {
            value += raw[i++];
        }
    }
    return std::unexpected(ReadError::unterminated_quote);
}

void put(std::vector<Entry>& entries, std::string key, std::string value) {
    // An overwritten key keeps its first position, and the later value wins.
    const auto existing = std::ranges::find(entries, key, &Entry::key);
    if (existing != entries.end()) {
        existing->value = std::move(value);
    } else {
        entries.push_back({std::move(key), std::move(value)});
    }
}

std::vector<Entry>& open_section(Document& document, std::string name) {
    // A repeated header reopens the earlier section, so its keys merge there instead of forming a
    // second section with the same name.
    if (auto* existing = document.find(name)) {
        return existing->entries;
    }
    return document.sections.emplace_back(Section{std::move(name), {}}).entries;
}

enum class Place : std::uint8_t { section_name, key, value };

// This is reached only for control bytes. Newline, tab and carriage return get named escapes; any
// other byte gets \x with two lowercase hex digits, e.g. 0x01 becomes \x01.
void append_escaped_byte(char c, std::string& out) {
    switch (c) {
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += "\\x";
    out += HEX_DIGITS[byte >> 4];
    out += HEX_DIGITS[byte & 0xf];
}

// Whether c at position i of text would read back as something else when written plainly.
bool needs_escape(std::string_view text, std::size_t i, Place place, bool verbatim_quotes) {
    const char c = text[i];
    // Backslashes and control bytes are escaped in every place, since read would decode them or
    // split lines on them.
    if (c == '\\' || is_control(c)) {
        return true;
    }
    if (place == Place::section_name) {
        return false;
    }
    // Leading and trailing spaces would be trimmed on reading, so they are written as \s; inner
    // spaces stay plain.
    const bool at_edge = i == 0 || i + 1 == text.size();
    if (c == ' ' && at_edge) {
        return true;
    }
    if (place == Place::key) {
        // An '=' anywhere in a key would end the key early. A leading '[', '#' or ';' would turn
        // the line into a header or a comment.
        return c == '=' || (i == 0 && (c == '[' || c == '#' || c == ';'));
    }
    // A leading quote in a value would start a quoted value on reading. With verbatim_quotes set,
    // it is written plain, so read treats it as a quote.
    return i == 0 && !verbatim_quotes && (c == '"' || c == '\'');
}

void append_escaped(std::string_view text, Place place, bool verbatim_quotes, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!needs_escape(text, i, place, verbatim_quotes)) {
            out += c;
        } else if (c == ' ') {
            out += "\\s";
        } else if (is_ascii_punctuation(c)) {
            out += '\\';
            out += c;
        } else {
            append_escaped_byte(c, out);
        }
    }
}

void append_entries(const std::vector<Entry>& entries, std::string& out) {
    // Each entry is written as one key=value line, in stored order.
    for (const auto& entry : entries) {
        append_escaped(entry.key, Place::key, false, out);
        out += '=';
        append_escaped(entry.value, Place::value, entry.verbatim_quotes, out);
        out += '\n';
    }
}

} // namespace

const std::string* Section::find(std::string_view key) const {
    const auto found = std::ranges::find(entries, key, &Entry::key);
    return found == entries.end() ? nullptr : &found->value;
}

void Section::remove(std::string_view key) {
    // Removes every entry with that key, not only the first.
    std::erase_if(entries, [key](const Entry& entry) { return entry.key == key; });
}

Section* Document::find(std::string_view name) {
    const auto found = std::ranges::find(sections, name, &Section::name);
    return found == sections.end() ? nullptr : &*found;
}

const Section* Document::find(std::string_view name) const {
    const auto found = std::ranges::find(sections, name, &Section::name);
    return found == sections.end() ? nullptr : &*found;
}

std::string_view describe(ReadError error) noexcept {
    switch (error) {
    case ReadError::unterminated_section_header:
        return "section header without a closing bracket";
    case ReadError::missing_equals:
        return "line is neither a section header, a key=value pair, a comment nor blank";
    case ReadError::empty_key:
        return "key=value pair without a key";
    case ReadError::unterminated_quote:
        return "value opens a quote that the line does not close";
    }
    // Reached only for values outside the enumeration.
    return "unknown INI error";
}

std::expected<Document, ReadFailure> read(std::string_view text) {
    Document document;
    // Entries before any header go to the sectionless group. group is reassigned at every header,
    // so no later growth of sections leaves it pointing at a moved section.
    std::vector<Entry>* group = &document.sectionless;
    std::size_t line_number = 0;
    while (!text.empty()) {
        // Line numbers are one-based and count blank and comment lines, so an error names the real
        // line.
        ++line_number;
        const auto end = text.find('\n');
        const auto line = trim(text.substr(0, end));
        // A last line without a newline is still read, and text ending in "\n" adds no extra empty
        // line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto fail = [line_number](ReadError error) {
            return std::unexpected(ReadFailure{error, line_number});
        };
        // Comments are recognized only at the start of a trimmed line; a '#' after a value is part
        // of that value.
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            // For example, "[a" fails, while "[]" opens a section with an empty name.
            if (line.size() < 2 || line.back() != ']') {
                return fail(ReadError::unterminated_section_header);
            }
            group = &open_section(document, decoded(line.substr(1, line.size() - 2)));
            continue;
        }
        const auto separator = find_separator(line);
        if (!separator) {
            return fail(ReadError::missing_equals);
        }
        const auto raw_key = trim(line.substr(0, *separator));
        if (raw_key.empty()) {
            return fail(ReadError::empty_key);
        }
        auto value = read_value(trim(line.substr(*separator + 1)));
        if (!value) {
            return fail(value.error());
        }
        // The key is decoded only after trimming, so an escaped space at its edge survives.
        put(*group, decoded(raw_key), std::move(*value));
    }
    return document;
}

std::string write(const Document& document) {
    std::string out;
    append_entries(document.sectionless, out);
    // A blank line separates a header only from preceding keys. A section with no entries is
    // followed directly by the next header, e.g. "[A]\n[B]\n".
    bool previous_had_keys = !document.sectionless.empty();
    for (const auto& section : document.sections) {
        if (previous_had_keys) {
            out += '\n';
        }
        out += '[';
        // Section names escape only backslashes and control bytes.
        append_escaped(section.name, Place::section_name, false, out);
        out += "]\n";
        append_entries(section.entries, out);
        previous_had_keys = !section.entries.empty();
    }
    return out;
}

} // namespace velum::deep_link::ini

#pragma once
// The INI dialect of the scheme handler entry: a reader and a writer that agree with each other,
// so that what the writer produces reads back as the same document.
//
// Reading, line by line (lines end at a line feed; white space is space, tab, CR, VT and FF):
// - a line that is blank after trimming, or whose first character after trimming is "#" or ";",
//   is skipped and not kept;
// - a line that starts with "[" is a section header and must end with "]"; the name is what lies
//   between the first "[" and the last "]", escapes decoded, not trimmed; a header that names a
//   section already seen continues that section;
// - any other line must hold a "=" that is not part of an escape: the key is the trimmed text
//   before it (escapes decoded, not empty), the value the trimmed text after it; a key already
//   present in its section takes the new value in its old place;
// - a value that starts with a double or single quote holds a quoted part, which must be closed
//   by the same quote; the value is that part without its quotes followed by the rest of the line;
// - escapes: "\\", "\n", "\t", "\r", "\s" (space), "\0", "\x" and two hexadecimal digits, and a
//   backslash before an ASCII punctuation character, which stands for that character; a
//   backslash before anything else is an ordinary character;
// - keys that come before any section header belong to the section-less group.
// Anything else makes the text not a valid INI file (see ReadError).
//
// Writing: the section-less keys first without a header, then each section as "[" + name + "]"
// followed by one key=value line per key, an empty line before each section that follows a
// non-empty group, every line ended by a line feed. Backslashes and ASCII control characters in
// names and values are written as escapes, and so is every character that would otherwise read
// back differently (leading and trailing spaces, "=" in keys, a leading quote, "[", "#" or ";").
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velum::deep_link::ini {

struct Entry {
    std::string key;
    std::string value;
    // The value's quotes are meant for the file's consumer (a desktop launcher reading an Exec
    // line), so a leading quote is written as it is and reads back as a quoted part: such a value
    // does not read back the same.
    bool verbatim_quotes = false;

    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Section {
    std::string name;
    std::vector<Entry> entries;

    // The value of key, or nullptr.
    const std::string* find(std::string_view key) const;
    // Removes key when present.
    void remove(std::string_view key);

    friend bool operator==(const Section&, const Section&) = default;
};

struct Document {
    std::vector<Entry> sectionless;
    std::vector<Section> sections;

    Section* find(std::string_view name);
    const Section* find(std::string_view name) const;

    friend bool operator==(const Document&, const Document&) = default;
};

enum class ReadError : std::uint8_t {
    unterminated_section_header, // a line starting with "[" that does not end with "]"
    missing_equals,              // a line that is no header, comment or blank and has no "="
    empty_key,                   // a key line whose key is empty
    unterminated_quote,          // a value opening a quote that the line does not close
};

struct ReadFailure {
    ReadError error;
    std::size_t line; // 1-based

    friend bool operator==(const ReadFailure&, const ReadFailure&) = default;
};

std::string_view describe(ReadError error) noexcept;

std::expected<Document, ReadFailure> read(std::string_view text);
std::string write(const Document& document);

} // namespace velum::deep_link::ini

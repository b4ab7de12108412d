/*
 * Tests the INI reader and writer of the deep link component through parameterized cases. Each
 * read case pairs a text with the document it must parse to, and each invalid case pairs a text
 * with the error kind and line number the reader must report. The write tests compare exact
 * output. The last test writes a document full of awkward keys, values and section names, reads it
 * back and expects equality, so the writer and the reader must stay inverse to each other.
 */
#include "components/deep_link/ini.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace ini = velum::deep_link::ini;
using namespace std::string_literals;

namespace {

// expected holds the sectionless entries first and then the sections in file order, as the brace
// initializers below lay out.
struct ReadCase {
    std::string_view name;
    std::string text;
    ini::Document expected;
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesTheDocument) {
    const auto& c = GetParam();
    const auto document = ini::read(c.text);
    // On failure the message names the read error and the line it was found on, taken from the
    // error of the failed result.
    ASSERT_TRUE(document) << ini::describe(document.error().error) << " on line "
                          << document.error().line;
    EXPECT_EQ(*document, c.expected);
}

// Only whole lines starting with # or ; are comments. A value's leading quoted part loses its
// quotes, while a quote later in the value stays. Unknown escapes such as \q and a trailing
// backslash are kept as written. A repeated header continues the earlier section and replaces a
// repeated key in its old place.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"empty", "", {}},
        ReadCase{"trims_keys_and_values",
                 " \tName \t=  mirvex app \r\n",
                 {{{"Name", "mirvex app"}}, {}}},
        ReadCase{"comments_and_blank_lines_dropped",
                 "# a comment\n\n   ; another\n[s]\n  # indented comment\nk=v # not a comment\n",
                 {{}, {{"s", {{"k", "v # not a comment"}}}}}},
        ReadCase{"sectionless_keys_then_sections_in_order",
                 "top=1\n[b]\nx=2\n[a]\ny=3\n",
                 {{{"top", "1"}}, {{"b", {{"x", "2"}}}, {"a", {{"y", "3"}}}}}},
        ReadCase{"double_quoted_part_then_rest",
                 "Exec=\"/usr/bin/mirvex\" %u\n",
                 {{{"Exec", "/usr/bin/mirvex %u"}}, {}}},
        ReadCase{"single_quoted_part_keeps_other_quotes",
                 "k='say \"hi\"'  and more\n",
                 {{{"k", "say \"hi\"  and more"}}, {}}},
        ReadCase{"quote_inside_a_value_is_ordinary", "k=a\"b\n", {{{"k", "a\"b"}}, {}}},
        ReadCase{"escaped_quote_inside_quotes", "k=\"a\\\"b\"c\n", {{{"k", "a\"bc"}}, {}}},
        ReadCase{"escapes_decoded",
                 "k\\=ey=\\s\\\\\\n\\t\\r\\x41\\0\\;\\q\\\n",
                 {{{"k=ey", " \\\n\t\rA\0;\\q\\"s}}, {}}},
        ReadCase{"equals_in_value", "k=a=b\n", {{{"k", "a=b"}}, {}}},
        ReadCase{"empty_value", "k=\n", {{{"k", ""}}, {}}},
        ReadCase{"section_name_between_first_and_last_bracket", "[ a]b ]\n", {{}, {{" a]b ", {}}}}},
        ReadCase{"repeated_section_continues_and_key_replaced_in_place",
                 "[s]\na=1\nb=2\n[t]\n[s]\na=3\n",
                 {{}, {{"s", {{"a", "3"}, {"b", "2"}}}, {"t", {}}}}},
        ReadCase{"no_final_line_feed", "[s]\nk=v", {{}, {{"s", {{"k", "v"}}}}}}),
    [](const auto& test) { return std::string(test.param.name); });

struct InvalidCase {
    std::string_view name;
    std::string_view text;
    ini::ReadFailure expected;
};

class IniInvalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(IniInvalid, IsNotAValidIniFile) {
    const auto& c = GetParam();
    const auto document = ini::read(c.text);
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error(), c.expected);
}

// An escaped equals sign is not the separator, so a key-only line fails as missing_equals. A
// header must end its line at the closing bracket, so text after it counts as unterminated.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniInvalid,
    testing::Values(
        InvalidCase{"unterminated_header",
                    "[Desktop Entry\n",
                    {ini::ReadError::unterminated_section_header, 1}},
        InvalidCase{"lone_bracket", "[", {ini::ReadError::unterminated_section_header, 1}},
        InvalidCase{
            "text_after_header", "[a] x=1", {ini::ReadError::unterminated_section_header, 1}},
        InvalidCase{
            "plain_text_line", "[a]\nk=v\nthis is not ini\n", {ini::ReadError::missing_equals, 3}},
        InvalidCase{"escaped_equals_only", "a\\=b\n", {ini::ReadError::missing_equals, 1}},
        InvalidCase{"empty_key", "\n  = value\n", {ini::ReadError::empty_key, 2}},
        InvalidCase{
            "unterminated_double_quote", "k=\"open\n", {ini::ReadError::unterminated_quote, 1}},
        InvalidCase{
            "unterminated_single_quote", "k='open\"\n", {ini::ReadError::unterminated_quote, 1}},
        InvalidCase{
            "escaped_closing_quote", "k=\"open\\\"\n", {ini::ReadError::unterminated_quote, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

// Sectionless entries come first. A blank line follows each group of entries before the next
// header, but an empty section's header is followed directly by the next one.
TEST(IniWrite, LaysOutGroupsAndSections) {
    const ini::Document document{
        {{"top", "1"}},
        {{"a", {{"x", "2"}, {"y", "3"}}}, {"empty", {}}, {"b", {{"z", "4"}}}, {"c", {{"w", "5"}}}}};
    EXPECT_EQ(ini::write(document), "top=1\n\n[a]\nx=2\ny=3\n\n[empty]\n[b]\nz=4\n\n[c]\nw=5\n");
}

// Backslash, line feed, tab and carriage return get letter escapes, and other control characters,
// 0x7f included, get \x with two hex digits, in section names and keys as well as values.
TEST(IniWrite, EscapesBackslashesAndControlCharacters) {
    const ini::Document document{{}, {{"s\\\n", {{"k\t", "a\\b\nc\rd\x01\x7f"}}}}};
    EXPECT_EQ(ini::write(document), "[s\\\\\\n]\nk\\t=a\\\\b\\nc\\rd\\x01\\x7f\n");
}

// With verbatim_quotes the value's quotes are written as they are, so the desktop launcher reading
// the file sees the argument quoting. Without it the leading quote gets a backslash. Backslashes
// are doubled in both forms.
TEST(IniWrite, VerbatimQuotesStayForTheConsumer) {
    ini::Document document{{}, {{"Desktop Entry", {{"Exec", "\"/opt/a\\\"b\" %u", true}}}}};
    EXPECT_EQ(ini::write(document), "[Desktop Entry]\nExec=\"/opt/a\\\\\"b\" %u\n");
    document.sections[0].entries[0].verbatim_quotes = false;
    EXPECT_EQ(ini::write(document), "[Desktop Entry]\nExec=\\\"/opt/a\\\\\"b\" %u\n");
}

// Texts that a plain writer would turn into something else on reading.
TEST(IniWrite, ReadsBackTheSameDocument) {
    // Each name, key or value here starts with a comment or header sign, has leading or trailing
    // spaces, holds an equals sign, a nul byte or backslash sequences, or is empty. The writer
    // must escape or quote each one for the reader to return it unchanged.
    const ini::Document document{
        {{"#not comment", " lead"}, {";semi", "trail  "}, {"[not header", "\"quoted\" rest"}},
        {{"] odd [name", {{" spaced key ", "'single'"}, {"a=b", "="}, {"nul", "a\0b"s}}},
         {"", {{"k", "   "}}},
         {"back\\slash\\", {{"esc\\", "\\x41\\s\\"}}}}};
    const auto written = ini::write(document);
    // The whole-document comparison also covers the nul byte, which the s literal keeps inside the
    // value.
    const auto again = ini::read(written);
    ASSERT_TRUE(again) << written;
    EXPECT_EQ(*again, document) << written;
}

} // namespace

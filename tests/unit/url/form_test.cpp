// application/x-www-form-urlencoded reading and writing, as the start URL and the deep-link
// targets rebuild their queries.
#include "url/form.hpp"
#include "url/url.hpp"
#include "url/utf8.hpp"

#include <gtest/gtest.h>

namespace velum::url {
namespace {

// The replacement character U+FFFD in UTF-8; each invalid sequence in the cases below turns into
// one or more copies of it.
const std::string fffd = "\xEF\xBF\xBD";

// One query and the pairs parse_form must give for it, in order, with duplicates and empty values
// kept.
struct ReadCase {
    std::string_view input;
    std::vector<FormPair> pairs;
};

class FormRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(FormRead, DecodesEveryPair) {
    EXPECT_EQ(parse_form(GetParam().input), GetParam().pairs) << GetParam().input;
}

// Empty pieces between & vanish, and a bare b gets an empty value. Names are percent-decoded too,
// so %73urface becomes surface, but case and a trailing space keep names distinct. + becomes a
// space while %2B gives a literal +. Only the first = splits, so a==b gives a and =b. Malformed
// escapes like %zz, %4 and a lone % stay literal. Decoded bytes that are not valid UTF-8 become
// U+FFFD, and a valid sequence before an invalid one is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormRead,
    ::testing::Values(
        ReadCase{"a=1&&b&next=/pricing/", {{"a", "1"}, {"b", ""}, {"next", "/pricing/"}}},
        ReadCase{"%73urface=web", {{"surface", "web"}}},
        ReadCase{"Surface=web&surface+=x", {{"Surface", "web"}, {"surface ", "x"}}},
        ReadCase{"q=a+b%2B%20c", {{"q", "a b+ c"}}}, ReadCase{"=x&a==b", {{"", "x"}, {"a", "=b"}}},
        ReadCase{"&&&", {}}, ReadCase{"", {}},
        ReadCase{"a=%zz%4&b=%", {{"a", "%zz%4"}, {"b", "%"}}},
        ReadCase{"a=%FF&b=%E2%82&c=\xC3", {{"a", fffd}, {"b", fffd}, {"c", fffd}}},
        ReadCase{"k=%E2%82%AC%ED%A0%80", {{"k", "\xE2\x82\xAC" + fffd + fffd + fffd}}}));

// FormPairs yields each pair decoded as parse_form does; a skipped pair is simply dropped, a
// repeated name comes through each time in query order, and a query made only of separators yields
// no pair at all.
TEST(FormPairs, YieldsOnePairAtATime) {
    const std::string query = "code=1&surface=web&return_to=%2Fpricing%2F&code=2";
    std::vector<std::string> kept;
    for (const FormPair& pair : FormPairs{query}) {
        if (pair.name == "surface") {
            continue;
        }
        kept.push_back(pair.name + ":" + pair.value);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"code:1", "return_to:/pricing/", "code:2"}));
    EXPECT_TRUE(FormPairs{"&&"}.begin() == FormPairs{"&&"}.end());
}

struct WriteCase {
    std::string_view text;
    std::string_view encoded;
};

class FormWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FormWrite, EncodesBytes) {
    std::string out;
    form_encode_append(out, GetParam().text);
    EXPECT_EQ(out, GetParam().encoded);
}

// Only ASCII letters, digits and *-._ pass through, and space becomes +. Every other byte, ~ and
// multibyte bytes included, becomes % with two uppercase hex digits. The last case gives its
// length explicitly because a literal starting with NUL would otherwise read as empty.
INSTANTIATE_TEST_SUITE_P(Cases, FormWrite,
                         ::testing::Values(WriteCase{"azAZ09*-._", "azAZ09*-._"},
                                           WriteCase{"a b", "a+b"}, WriteCase{"/x", "%2Fx"},
                                           WriteCase{"~!'()+&=%", "%7E%21%27%28%29%2B%26%3D%25"},
                                           WriteCase{"\xE2\x82\xAC", "%E2%82%AC"},
                                           WriteCase{std::string_view{"\0\x7F", 2}, "%00%7F"}));

// Reading a query and writing its pairs again keeps their meaning and normalises their text.
struct RebuildCase {
    std::string_view query;
    std::string_view rebuilt;
};

class FormRebuild : public ::testing::TestWithParam<RebuildCase> {};

// A round trip through parse and serialize drops the empty piece, gives a bare name its =, turns
// %20 into +, uppercases lowercase hex, escapes / as %2F, and writes an invalid byte as the
// escaped bytes of U+FFFD.
TEST_P(FormRebuild, ReencodesPairs) {
    EXPECT_EQ(serialize_form(parse_form(GetParam().query)), GetParam().rebuilt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormRebuild,
    ::testing::Values(RebuildCase{"a=1&&b&next=/pricing/", "a=1&b=&next=%2Fpricing%2F"},
                      RebuildCase{"q=a%20b", "q=a+b"}, RebuildCase{"t=%7e", "t=%7E"},
                      RebuildCase{"p=/x", "p=%2Fx"}, RebuildCase{"x=%FF", "x=%EF%BF%BD"}));

// The pairs are rebuilt without surface and the new one is appended, so surface moves to the end.
// set_form_query replaces only the query; scheme, host, port, path and fragment stay as they were.
TEST(SetFormQuery, ReplacesTheQueryAndKeepsTheFragment) {
    auto url = parse("https://www.mirvex.app:8443/chat?x=1&surface=web#top");
    ASSERT_TRUE(url);
    std::vector<FormPair> pairs;
    for (const FormPair& pair : FormPairs{url->query().value_or("")}) {
        if (pair.name != "surface") {
            pairs.push_back(pair);
        }
    }
    pairs.push_back({"surface", "desktop"});
    set_form_query(*url, pairs);
    EXPECT_EQ(url->href(), "https://www.mirvex.app:8443/chat?x=1&surface=desktop#top");
}

// A URL without a query gets one. An empty pair list afterwards leaves an empty query rather than
// none, so href still ends with ?.
TEST(SetFormQuery, GivesAQueryToAUrlWithoutOne) {
    auto url = parse("https://mirvex.app/");
    ASSERT_TRUE(url);
    set_form_query(*url, std::vector<FormPair>{{"surface", "desktop"}, {"next", "/a b/"}});
    EXPECT_EQ(url->href(), "https://mirvex.app/?surface=desktop&next=%2Fa+b%2F");
    set_form_query(*url, {});
    EXPECT_EQ(url->query(), "");
    EXPECT_EQ(url->href(), "https://mirvex.app/?");
}

struct Utf8Case {
    std::string_view bytes;
    std::string decoded;
};

class Utf8Decode : public ::testing::TestWithParam<Utf8Case> {};

// Replacement follows the Encoding Standard: one U+FFFD per maximal invalid subpart.
TEST_P(Utf8Decode, ReplacesInvalidSequences) {
    EXPECT_EQ(utf8_decode_without_bom(GetParam().bytes), GetParam().decoded);
    // Decoding replaces only invalid sequences, so input counts as valid exactly when it decodes
    // to itself. The BOM case shows a leading BOM is kept, not stripped.
    EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().bytes == GetParam().decoded);
}

// A valid prefix that is cut short counts as one maximal subpart and gives one replacement. Bytes
// that cannot start or continue a valid sequence each count alone, which is why some three- and
// four-byte inputs give three or four replacements.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decode,
                         ::testing::Values(Utf8Case{"caf\xC3\xA9", "caf\xC3\xA9"},
                                           Utf8Case{"\xEF\xBB\xBF"
                                                    "a",
                                                    "\xEF\xBB\xBF"
                                                    "a"},
                                           Utf8Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                                           Utf8Case{"\xF0\x9F\x98", fffd},
                                           Utf8Case{"\xC0\xAF", fffd + fffd},
                                           Utf8Case{"\xED\xA0\x80", fffd + fffd + fffd},
                                           Utf8Case{"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
                                           Utf8Case{"a\x80z", "a" + fffd + "z"},
                                           Utf8Case{"\xE2\x82"
                                                    "a",
                                                    fffd + "a"}));

} // namespace
} // namespace velum::url

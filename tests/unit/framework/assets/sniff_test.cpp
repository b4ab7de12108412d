// Each signature of the sniffer's table, tested from the table itself: a body made of a row's
// bytes is taken for that row's type, so no earlier row hides it, and each part of the row
// counts.
#include "assets/sniff.hpp"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::literals;
using velum::assets::Leading;
using velum::assets::Signature;
using velum::assets::signatures;
using velum::assets::sniff;

// A copy in a buffer of exactly the body's size, so that ASan sees any read past its end.
std::optional<std::string_view> sniff_exact(std::string_view body) {
    // The copy is the only storage sniff is given, and it has no terminator or slack after the
    // last byte, so the temporary string the body came from cannot hide a read one byte too far.
    // An empty body gives a zero-size array.
    auto copy = std::make_unique<std::uint8_t[]>(body.size());
    std::copy(body.begin(), body.end(), copy.get());
    return sniff({copy.get(), body.size()});
}

// Low byte first, then the next eight bits; anything above 16 bits is lost in the char cast. For
// example, 19, the length of "[Content_Types].xml", gives the bytes 0x13 and 0x00.
std::string little_endian_u16(std::size_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

// A ZIP archive's local header of its first member, the name, and what follows it.
std::string zip(std::string_view name, std::string_view content) {
    // The header is 30 bytes before the name: 4 magic bytes, 2 more, 20 zeros, the name's length
    // at offset 26 and a zero extra-field length at offset 28. The name starts at offset 30 and
    // the content follows it directly, so zip("mimetype", "x") is 30 + 8 + 1 = 39 bytes long.
    return "PK\x03\x04\x14\0"s + std::string(20, '\0') + little_endian_u16(name.size()) +
           little_endian_u16(0) + std::string(name) + std::string(content);
}

// What a row with a check needs besides its bytes, by the row's type: what stands in front of
// the bytes in place of the zero bytes up to its offset, and what follows them.
struct Surroundings {
    // Replaces the whole zero padding body_of would put in front, so for a row with an offset it
    // must fill that offset itself.
    std::string before;
    std::string after;
};

// Only rows with a check are looked up here, by their type. A checked row whose type is not listed
// makes at() in body_of throw std::out_of_range, which the first test catches beforehand with an
// ASSERT. The map is built once on the first call; box and the lambda only serve that build.
const std::map<std::string_view, Surroundings>& surroundings_of_checked_rows() {
    const std::string box = "\0\0\0\x18"s;
    // Drops the first four bytes of the archive, its magic, because the row's own bytes supply
    // them and body_of puts those bytes in front.
    const auto after_zip_magic = [](std::string_view name, std::string_view content) {
        return zip(name, content).substr(4);
    };
    static const std::map<std::string_view, Surroundings> surroundings = {
        {"image/avif", {box, ""}},
        {"video/quicktime", {box, ""}},
        {"video/3gpp", {box, "p4"}},
        {"video/mp4", {box, "isom"}},
        {"audio/mp4", {box, ""}},
        {"video/webm", {"", "\x9F\x42\x86\x81\x01\x42\x82\x84webm"}},
        {"video/x-matroska", {"", "\xA3\x42\x82\x88matroska"}},
        {"application/vnd.oasis.opendocument.text",
         {"", after_zip_magic("mimetype", "application/vnd.oasis.opendocument.text")}},
        {"application/vnd.oasis.opendocument.spreadsheet",
         {"", after_zip_magic("mimetype", "application/vnd.oasis.opendocument.spreadsheet")}},
        {"application/vnd.oasis.opendocument.presentation",
         {"", after_zip_magic("mimetype", "application/vnd.oasis.opendocument.presentation")}},
        {"application/vnd.oasis.opendocument.graphics",
         {"", after_zip_magic("mimetype", "application/vnd.oasis.opendocument.graphics")}},
        {"application/epub+zip", {"", after_zip_magic("mimetype", "application/epub+zip")}},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
         {"", after_zip_magic("[Content_Types].xml", "word/")}},
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
         {"", after_zip_magic("[Content_Types].xml", "xl/")}},
        {"application/vnd.openxmlformats-officedocument.presentationml.presentation",
         {"", after_zip_magic("[Content_Types].xml", "ppt/")}},
        {"text/html", {"", ">"}},
    };
    return surroundings;
}

// The row's bytes at its offset, each byte with the bits that its mask lets pass either clear
// (as the table writes them) or set.
std::string bytes_of(const Signature& row, bool masked_bits_set) {
    std::string bytes(row.bytes);
    for (std::size_t i = 0; masked_bits_set && i < row.mask.size(); ++i) {
        // ~mask[i] has exactly the bits set that the mask clears, so OR-ing it in gives a byte the
        // sniffer must still accept if it ignores those bits. For example, a byte 0x00 under mask
        // 0xF0 becomes 0x0F. Only the first mask.size() bytes change, and an empty mask leaves the
        // bytes as written.
        bytes[i] = static_cast<char>(bytes[i] | ~row.mask[i]);
    }
    return bytes;
}

std::string body_of(const Signature& row, bool masked_bits_set = false) {
    // By default the row gets offset zero bytes in front and nothing after; for example, a row at
    // offset 4 gets four zeros and then its bytes. A checked row replaces both parts.
    Surroundings surroundings{std::string(row.offset, '\0'), ""};
    if (row.check) {
        surroundings = surroundings_of_checked_rows().at(row.type);
    }
    return surroundings.before + bytes_of(row, masked_bits_set) + surroundings.after;
}

class SniffSignature : public testing::TestWithParam<std::size_t> {
protected:
    // The parameter is an index into signatures(), so every test reads its row from the table
    // itself.
    const Signature& row() const { return signatures()[GetParam()]; }
};

TEST_P(SniffSignature, ItsOwnBytesAreTakenForItsType) {
    // This stops the test before body_of's at() throws for a checked row whose type has no entry.
    if (row().check) {
        ASSERT_TRUE(surroundings_of_checked_rows().contains(row().type))
            << "the test knows no body for this row's check";
    }
    // Both the bytes as written and the bytes with every masked bit set must give this row's type.
    // That also shows no earlier row in the table claims this body first.
    EXPECT_EQ(sniff_exact(body_of(row())), row().type);
    EXPECT_EQ(sniff_exact(body_of(row(), true)), row().type) << "with the masked bits set";
    if (row().leading == Leading::whitespace) {
        EXPECT_EQ(sniff_exact("\t\n\x0C\r " + body_of(row())), row().type);
    }
    if (row().leading == Leading::whitespace_and_bom) {
        // A whitespace_and_bom row must accept plain whitespace as well, and also the three-byte
        // UTF-8 byte-order mark between whitespace.
        EXPECT_EQ(sniff_exact("\t\n\x0C\r " + body_of(row())), row().type);
        EXPECT_EQ(sniff_exact(" \xEF\xBB\xBF\n" + body_of(row())), row().type);
    }
}

TEST_P(SniffSignature, ABodyCutShortIsNotTakenForItsType) {
    const std::string body = body_of(row());
    // Dropping the last byte loses the end of after for a checked row, or of the row's bytes when
    // after is empty. The type must be lost then, so every byte of the body is needed.
    EXPECT_NE(sniff_exact(body.substr(0, body.size() - 1)), row().type);
}

// Instantiated only for rows that have a check.
class CheckedSignature : public SniffSignature {};

TEST_P(CheckedSignature, ItsBytesAloneDoNotPassItsCheck) {
    // The row's bytes at their offset with none of the surroundings; the check must refuse this
    // body.
    EXPECT_NE(sniff_exact(std::string(row().offset, '\0') + std::string(row().bytes)), row().type);
}

class UnpaddedSignature : public SniffSignature {};

TEST_P(UnpaddedSignature, WhitespaceInFrontIsNotLetPass) {
    // A single space in front must lose the type for a row that lets nothing lead.
    EXPECT_NE(sniff_exact(" " + body_of(row())), row().type);
}

// Headers as files begin, with the fields that the masks let pass filled in, and bodies that fit
// two rows: the earlier row wins.
struct Example {
    // Also the test's name suffix, so it may hold only letters, digits and underscores and must be
    // unique.
    std::string_view name;
    std::string_view body;
    // std::nullopt means sniff must find no type at all.
    std::optional<std::string_view> type;
};

std::string example_name(const testing::TestParamInfo<Example>& info) {
    return std::string(info.param.name);
}

class SniffExample : public testing::TestWithParam<Example> {};

TEST_P(SniffExample, TakesTheTypeOfTheFirstRowThatFits) {
    EXPECT_EQ(sniff_exact(GetParam().body), GetParam().type);
}

// The sv suffix keeps the zero bytes inside a body that a plain char pointer would stop at; the
// bodies without it have none. Literals are split after a hex escape so that following letters
// such as A or f are not read as more hex digits. The last case has an extra-field length of 2,
// which zip() leaves at zero, so the sniffer must skip that field by its length to reach the
// name's content.
INSTANTIATE_TEST_SUITE_P(
    Table, SniffExample,
    testing::Values(Example{"webp_lossless", "RIFF\x1A\x4B\x02\x00WEBPVP8L"sv, "image/webp"},
                    Example{"avi_of_20_megabytes",
                            "RIFF\xF8\x0F\x3A\x01"
                            "AVI LIST"sv,
                            "video/x-msvideo"},
                    Example{"riff_of_another_form", "RIFF\x10\0\0\0WEBPVQ"sv, std::nullopt},
                    Example{"aifc",
                            "FORM\x00\x01\x2C\x4E"
                            "AIFC"sv,
                            "audio/aiff"},
                    Example{"mp3_frame", "\xFF\xFB\x90\x64", "audio/mpeg"},
                    Example{"adts_frame", "\xFF\xF1\x50\x80", "audio/aac"},
                    Example{"quicktime",
                            "\0\0\0\x14"
                            "ftypqt  \0\0\0\0"sv,
                            "video/quicktime"},
                    Example{"3gp",
                            "\0\0\0\x1C"
                            "ftyp3gp4\0\0\0\0"sv,
                            "video/3gpp"},
                    Example{"box_too_small_for_its_brand",
                            "\0\0\0\x0B"
                            "ftypisom"sv,
                            std::nullopt},
                    Example{"doctype_in_mixed_case", "<!DoCtYpE hTmL>", "text/html"},
                    Example{"icon_header_that_is_also_an_avif_box",
                            "\0\0\x01\0"
                            "ftypavif"sv,
                            "image/avif"},
                    Example{"mpeg_pack_that_is_also_an_m4a_box",
                            "\0\0\x01\xBA"
                            "ftypM4A "sv,
                            "video/mpeg"},
                    Example{"ebml_that_is_also_an_mp4_box",
                            "\x1A\x45\xDF\xA3"
                            "ftypisom\x42\x82\x84webm"sv,
                            "video/webm"},
                    Example{"odt_member_after_an_extra_field",
                            "PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x08\0\x02\0"
                            "mimetype\xCA\xFE"
                            "application/vnd.oasis.opendocument.text"sv,
                            "application/vnd.oasis.opendocument.text"}),
    example_name);

// Indices of the rows for which holds is true, in table order; the captureless lambdas below
// convert to this function pointer.
std::vector<std::size_t> rows_where(bool (*holds)(const Signature&)) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < signatures().size(); ++i) {
        if (holds(signatures()[i])) {
            rows.push_back(i);
        }
    }
    return rows;
}

std::string row_name(const testing::TestParamInfo<std::size_t>& info) {
    // The index in front keeps names unique even when two rows share a type. Other characters
    // become underscores, so index 3 of "image/avif" is named "3_image_avif". The unsigned char
    // cast keeps isalnum defined for bytes above 127.
    std::string name = std::to_string(info.param) + "_";
    for (const char c : signatures()[info.param].type) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// Range is half-open, so each index from 0 to size() - 1 becomes one test.
INSTANTIATE_TEST_SUITE_P(Table, SniffSignature, testing::Range<std::size_t>(0, signatures().size()),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Table, CheckedSignature,
                         testing::ValuesIn(rows_where([](const Signature& row) {
                             return row.check != nullptr;
                         })),
                         row_name);
INSTANTIATE_TEST_SUITE_P(Table, UnpaddedSignature,
                         testing::ValuesIn(rows_where([](const Signature& row) {
                             return row.leading == Leading::nothing;
                         })),
                         row_name);

} // namespace

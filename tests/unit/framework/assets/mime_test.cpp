/*
 * Tests content-type detection in two layers. `sniff` reads a body's leading bytes and names a
 * type only for a recognised binary signature or HTML or XML opening. `mime_type` prefers that
 * sniffed type and otherwise maps the path's suffix. Each layer has a parameterized table, so a
 * failing row reports its own input. Text formats without a signature, such as JSON or JavaScript,
 * are left to the suffix, and an unknown or missing suffix yields "text/html".
 */
#include "assets/mime.hpp"
#include "assets/sniff.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using namespace std::literals;
using velum::assets::mime_type;
using velum::assets::mime_type_of_suffix;
using velum::assets::sniff;

// A copy in a buffer of exactly the body's size, so that ASan sees any read past its end.
std::optional<std::string_view> sniff_exact(std::string_view body) {
    // The buffer is exactly `body.size()` bytes. For the empty case it holds none, and `sniff`
    // must then read nothing at all.
    auto copy = std::make_unique<std::uint8_t[]>(body.size());
    std::copy(body.begin(), body.end(), copy.get());
    // A result of `std::nullopt` means no signature matched. It is compared directly with the
    // row's expected optional.
    return sniff({copy.get(), body.size()});
}

// `name` becomes the gtest name suffix, so it must be unique and use only letters, digits and
// underscores. `body` holds the raw input bytes.
struct SniffCase {
    std::string_view name;
    std::string_view body;
    std::optional<std::string_view> type;
};

class Sniff : public testing::TestWithParam<SniffCase> {};

TEST_P(Sniff, Signature) {
    EXPECT_EQ(sniff_exact(GetParam().body), GetParam().type);
}

// Turns each row into a readable test name such as Table/Sniff.Signature/png instead of a bare
// index.
std::string name_of(const testing::TestParamInfo<SniffCase>& info) {
    return std::string(info.param.name);
}

// The ustar magic lies at offset 257 of a tar header. The literal is split so "\0" ends there and
// does not take the following "00" as more octal digits. The result is 257 NUL bytes, "ustar", a
// NUL and "00", 265 bytes in all.
const std::string tar_header = std::string(257, '\0') + "ustar\0"
                                                        "00"s;

// Rows with "sv" keep their embedded NUL bytes, which a plain `const char*` would cut at the first
// zero. Split literals such as "\x7F" "ELF" stop a hex escape from swallowing the letters after
// it. The cut-short rows check that a header ending early yields no type or a coarser type, never
// a read past the end.
INSTANTIATE_TEST_SUITE_P(
    Table, Sniff,
    testing::Values(
        SniffCase{"empty", "", std::nullopt},
        SniffCase{"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, "image/png"},
        SniffCase{"png_cut_short", "\x89PNG\r\n\x1A", std::nullopt},
        SniffCase{"jpeg", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        SniffCase{"gif", "GIF89a\x01\0"sv, "image/gif"},
        SniffCase{"webp", "RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
        SniffCase{"wav", "RIFF\x10\0\0\0WAVEfmt "sv, "audio/wav"},
        SniffCase{"webm", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"sv, "video/webm"},
        SniffCase{"matroska", "\x1A\x45\xDF\xA3\xA3\x42\x82\x88matroska"sv, "video/x-matroska"},
        // An EBML header whose DocType size runs past the body.
        SniffCase{"ebml_doc_type_cut", "\x1A\x45\xDF\xA3\x9F\x42\x82\x84we"sv, std::nullopt},
        SniffCase{"ebml_without_doc_type", "\x1A\x45\xDF\xA3\x80"sv, std::nullopt},
        SniffCase{"mp4",
                  "\0\0\0\x18"
                  "ftypisom\0\0\0\0"sv,
                  "video/mp4"},
        SniffCase{"avif",
                  "\0\0\0\x18"
                  "ftypavif\0\0\0\0"sv,
                  "image/avif"},
        SniffCase{"m4a",
                  "\0\0\0\x18"
                  "ftypM4A \0\0\0\0"sv,
                  "audio/mp4"},
        SniffCase{"mp3_id3", "ID3\x04\0"sv, "audio/mpeg"},
        SniffCase{"ogg", "OggS\0\x02"sv, "audio/ogg"},
        SniffCase{"woff2", "wOF2\0\x01"sv, "font/woff2"},
        SniffCase{"ttf", "\0\x01\0\0\0\x10"sv, "font/ttf"},
        SniffCase{"elf",
                  "\x7F"
                  "ELF\x02\x01"sv,
                  "application/x-executable"},
        SniffCase{"wasm", "\0asm\x01\0\0\0"sv, "application/wasm"},
        SniffCase{"pdf", "%PDF-1.7\n", "application/pdf"},
        SniffCase{"odt",
                  "PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x08\0\0\0"
                  "mimetypeapplication/vnd.oasis.opendocument.text"sv,
                  "application/vnd.oasis.opendocument.text"},
        // A ZIP header that claims a name longer than the body.
        SniffCase{"zip_name_cut",
                  "PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                  "\xFF\xFF\0\0mime"sv,
                  "application/zip"},
        SniffCase{"gzip", "\x1F\x8B\x08\0"sv, "application/gzip"},
        SniffCase{"tar", tar_header, "application/x-tar"},
        // An audio signature that starts like a script is audio: binary rows come first.
        SniffCase{"amr_before_shebang", "#!AMR\n", "audio/amr"},
        SniffCase{"doctype_lower", "<!doctype html>\n<html>", "text/html"},
        SniffCase{"doctype_after_whitespace", "\t\n\x0C\r <!DOCTYPE HTML>", "text/html"},
        SniffCase{"html_tag_space", "<html lang=en>", "text/html"},
        SniffCase{"p_tag", "<p>", "text/html"}, SniffCase{"b_tag_mixed_case", "<b >", "text/html"},
        SniffCase{"comment", "<!-- x -->", "text/html"},
        // The opening must be followed by ">" or a space.
        SniffCase{"tag_without_terminator", "<html", std::nullopt},
        SniffCase{"tag_followed_by_newline", "<html\n>", std::nullopt},
        SniffCase{"longer_tag_name", "<bodyx>", std::nullopt},
        SniffCase{"svg_root", "<svg xmlns='http://www.w3.org/2000/svg'>", std::nullopt},
        SniffCase{"xml", "<?xml version=\"1.0\"?><a/>", "text/xml"},
        SniffCase{"xml_upper_after_space", "  <?XML version=\"1.0\"?>", "text/xml"},
        SniffCase{"xml_with_bom", "\xEF\xBB\xBF<?xml version=\"1.0\"?>", "text/xml"},
        SniffCase{"xml_with_bom_then_space", "\xEF\xBB\xBF\n<?xml?>", "text/xml"},
        SniffCase{"shebang", "#!/bin/sh\n", "text/x-shellscript"},
        SniffCase{"shebang_not_first", " #!/bin/sh\n", std::nullopt},
        SniffCase{"json", "{\"a\":1}", std::nullopt},
        SniffCase{"plain_text", "hello", std::nullopt},
        SniffCase{"javascript", "export const a = 1;", std::nullopt}),
    name_of);

// One row for `mime_type`. There is no name generator, so the rows run as Table/Mime.Type/0, /1
// and so on, and the streamed path identifies a failure.
struct MimeCase {
    std::string_view path;
    std::string_view body;
    std::string_view type;
};

class Mime : public testing::TestWithParam<MimeCase> {};

TEST_P(Mime, Type) {
    const auto& c = GetParam();
    // The body's characters are viewed as unsigned bytes without copying, because `mime_type`
    // takes a byte span.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.body.data());
    EXPECT_EQ(mime_type(c.path, {bytes, c.body.size()}), c.type) << c.path;
}

// Some rows, traced: "assets/orb.SVG" does not match the lower-case svg exemption, so its XML body
// sniffs to "text/xml". "archive.tar.gz" has suffix "gz", which is not mapped, so it falls to
// "text/html". "v1.2/readme" has suffix "2/readme", which matches nothing. "trailing." has the
// empty suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, Mime,
    testing::Values(
        // A sniffed type wins over the suffix.
        MimeCase{"index.html", "<!doctype html>", "text/html"},
        MimeCase{"pricing", "<!doctype html>", "text/html"},
        MimeCase{"assets/missing.png", "<!doctype html>", "text/html"},
        MimeCase{"sitemap.xml", "<?xml version=\"1.0\"?>", "text/xml"},
        MimeCase{"notes.txt", "<?xml version=\"1.0\"?>", "text/xml"},
        MimeCase{"image.txt", "\x89PNG\r\n\x1A\n", "image/png"},
        // ".svg" paths are never sniffed.
        MimeCase{"assets/orb.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
        MimeCase{"assets/orb.SVG", "<?xml version=\"1.0\"?><svg/>", "text/xml"},
        // Without a signature the suffix decides.
        MimeCase{"assets/app.js", "export {}", "text/javascript"},
        MimeCase{"assets/app.mjs", "export {}", "text/javascript"},
        MimeCase{"product.json", "{}", "application/json"},
        MimeCase{"data.jsonld", "{}", "application/ld+json"},
        MimeCase{"robots.txt", "User-agent: *", "text/plain"},
        MimeCase{"styles.css", "body{}", "text/css"}, MimeCase{"a.less", "a{}", "text/css"},
        MimeCase{"a.sass", "a", "text/css"}, MimeCase{"a.styl", "a", "text/css"},
        MimeCase{"table.csv", "a,b", "text/csv"},
        MimeCase{"favicon.ico", "x", "image/vnd.microsoft.icon"},
        MimeCase{"blob.bin", "x", "application/octet-stream"},
        MimeCase{"film.mp4", "x", "video/mp4"}, MimeCase{"letter.rtf", "x", "application/rtf"},
        MimeCase{"page.html", "x", "text/html"},
        MimeCase{"site.webmanifest", "{\"name\":\"x\"}", "text/html"},
        MimeCase{"README", "x", "text/html"}, MimeCase{"archive.tar.gz", "x", "text/html"},
        MimeCase{"trailing.", "x", "text/html"},
        // Exact case: "JS" is not "js".
        MimeCase{"APP.JS", "x", "text/html"},
        // The suffix is the text after the last ".", even inside a folder name.
        MimeCase{"v1.2/readme", "x", "text/html"},
        MimeCase{"v1.2/app.js", "x", "text/javascript"}));

// `mime_type_of_suffix` takes the suffix without its dot. The empty suffix maps to the same
// default as an unknown one.
TEST(MimeSuffix, WholePathWithoutDot) {
    EXPECT_EQ(mime_type_of_suffix("txt"), "text/plain");
    EXPECT_EQ(mime_type_of_suffix("svg"), "image/svg+xml");
    EXPECT_EQ(mime_type_of_suffix(""), "text/html");
}

} // namespace

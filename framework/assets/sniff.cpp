/*
 * Finds a body's type by trying an ordered table of leading-byte signatures and returning the type
 * of the first one that matches. Before the table is tried, the code works out once per body where
 * the leading whitespace, and a byte-order mark among it, end. Each entry places its bytes at a
 * fixed offset from one of those starts and compares them under an optional mask. An entry may
 * then run a further check that parses the ISO media brand, the EBML DocType or the first ZIP
 * member, or tests the byte that ends an HTML tag.
 */
#include "assets/sniff.hpp"

#include <algorithm>
#include <array>

namespace velum::assets {

namespace {

using namespace std::string_view_literals;
using Body = SniffedBody;

// The first half of the test rules out an offset past the end, so the subtraction after it cannot
// wrap. For example, size 10, offset 8 and a 4-byte pattern leave 2 < 4, so the result is false.
bool has_at(Body body, std::size_t offset, std::string_view pattern) noexcept {
    if (offset > body.size() || body.size() - offset < pattern.size()) {
        return false;
    }
    // Each pattern char is cast to uint8_t because char may be signed, and "\xFF" would otherwise
    // compare as -1 against a body byte of 255.
    return std::equal(pattern.begin(), pattern.end(),
                      body.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char p, std::uint8_t b) { return static_cast<std::uint8_t>(p) == b; });
}

bool starts_with(Body body, std::string_view pattern) noexcept {
    return has_at(body, 0, pattern);
}

// https://mimesniff.spec.whatwg.org/#whitespace-byte
bool is_whitespace(std::uint8_t byte) noexcept {
    return byte == 0x09 || byte == 0x0A || byte == 0x0C || byte == 0x0D || byte == 0x20;
}

// Returns the first offset at or after `offset` that is not whitespace, or the body size when the
// rest is all whitespace.
std::size_t skip_whitespace(Body body, std::size_t offset) noexcept {
    while (offset < body.size() && is_whitespace(body[offset])) {
        ++offset;
    }
    return offset;
}

// This does no bound check, so the caller must make sure four bytes exist at offset. As an
// example, the bytes 00 00 00 18 give 24.
std::uint32_t read_u32_be(Body body, std::size_t offset) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | body[offset + i];
    }
    return value;
}

// The caller must make sure two bytes exist at offset. The low byte comes first, so the bytes 08
// 00 give 8.
std::uint16_t read_u16_le(Body body, std::size_t offset) noexcept {
    return static_cast<std::uint16_t>(body[offset] | (body[offset + 1] << 8));
}

// The major brand of an ISO base media file ("ftyp" box first), or empty.
// https://mimesniff.spec.whatwg.org/#signature-for-mp4
std::string_view ftyp_brand(Body body) noexcept {
    // The box size is read big-endian from bytes 0..3 and must be at least 12, so that the box
    // covers its size, the "ftyp" tag and the brand at bytes 8..11.
    if (body.size() < 12 || !has_at(body, 4, "ftyp") || read_u32_be(body, 0) < 12) {
        return {};
    }
    // The view points into the body, so it lives only as long as the body's bytes.
    return {reinterpret_cast<const char*>(body.data() + 8), 4};
}

// The DocType of an EBML header (Matroska and WebM), or empty.
// https://mimesniff.spec.whatwg.org/#signature-for-webm, which looks at the first 38 bytes.
std::string_view ebml_doc_type(Body body) noexcept {
    if (!starts_with(body, "\x1A\x45\xDF\xA3")) {
        return {};
    }
    const std::size_t end = std::min<std::size_t>(body.size(), 38);
    // Scans for the two bytes 0x42 0x82, after which a size and the DocType text are read. The
    // bound `i + 2 < end` keeps the first size byte inside the window.
    for (std::size_t i = 4; i + 2 < end; ++i) {
        if (body[i] != 0x42 || body[i + 1] != 0x82) {
            continue;
        }
        // An EBML variable-size integer: the count of leading zero bits in its first byte,
        // plus one, is its length in bytes.
        const std::size_t size_at = i + 2;
        const std::uint8_t first = body[size_at];
        // A zero first byte has no marker bit, so the length loop below would find none; returning
        // empty keeps that loop within eight bits.
        if (first == 0) {
            return {};
        }
        std::size_t length = 1;
        // For example, a first byte of 0x84 has its top bit set, giving length 1, while 0x40 gives
        // length 2.
        while ((first & (0x80 >> (length - 1))) == 0) {
            ++length;
        }
        if (size_at + length > body.size()) {
            return {};
        }
        // This clears the marker bit and the bits above it. For 0x84 with length 1, 0x84 & 0x7F is
        // 4, which means a four-byte DocType.
        std::uint64_t value = first & (0xFFu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            value = (value << 8) | body[size_at + k];
        }
        const std::size_t text_at = size_at + length;
        // The size is compared against the room that is left, not added to the offset, so a huge
        // declared size cannot overflow. Text that runs past the end gives empty rather than a
        // cut-off name.
        if (value > body.size() - text_at) {
            return {};
        }
        return {reinterpret_cast<const char*>(body.data() + text_at),
                static_cast<std::size_t>(value)};
    }
    return {};
}

// The name of the first member of a ZIP archive and, for the OpenDocument and EPUB convention
// of an uncompressed "mimetype" member first, that member's content.
struct ZipFirstMember {
    std::string_view name;
    std::string_view content;
};

ZipFirstMember zip_first_member(Body body) noexcept {
    // The local file header has a fixed part of 30 bytes, holding the name and extra-field lengths
    // at bytes 26 and 28, and the name follows that fixed part.
    constexpr std::size_t header = 30;
    if (!starts_with(body, "PK\x03\x04") || body.size() < header) {
        return {};
    }
    const std::size_t name_length = read_u16_le(body, 26);
    const std::size_t extra_length = read_u16_le(body, 28);
    // The subtraction cannot wrap because the size is at least 30 here. A name cut off by the end
    // of the body gives an empty member, so no ZIP check matches it.
    if (body.size() - header < name_length) {
        return {};
    }
    ZipFirstMember member;
    member.name = {reinterpret_cast<const char*>(body.data() + header), name_length};
    const std::size_t content_at = header + name_length + extra_length;
    // The content runs to the end of the body, not to the member's stored size. When the extra
    // field reaches past the body, the name is kept and the content stays empty.
    if (content_at <= body.size()) {
        member.content = {reinterpret_cast<const char*>(body.data() + content_at),
                          body.size() - content_at};
    }
    return member;
}

// Whether `needle` occurs in the first `window` bytes of the body.
bool appears_early(Body body, std::string_view needle, std::size_t window = 8192) noexcept {
    // Only the first `window` bytes are searched, so a needle that lies later, or is split by the
    // window's end, is not found.
    const auto head = body.first(std::min(body.size(), window));
    const auto* begin = reinterpret_cast<const char*>(head.data());
    return std::string_view(begin, head.size()).find(needle) != std::string_view::npos;
}

// A text as a template argument, for the checks and masks that are made per signature.
template <std::size_t N> struct Text {
    // The array holds the text without its terminating null, so "webm" gives N = 5 and a view of 4
    // characters.
    char chars[N - 1]{};
    consteval Text(const char (&text)[N]) { std::copy_n(text, N - 1, chars); }
    constexpr std::string_view view() const { return {chars, N - 1}; }
};

// The box in front of the brand must be long enough to hold it.
bool holds_brand(Body body, std::size_t) noexcept {
    // The "ftyp" bytes have already matched by this point; this adds the box-size test of
    // ftyp_brand.
    return !ftyp_brand(body).empty();
}

// The brands of audio files are told among the audio signatures, after the other video ones.
bool holds_video_brand(Body body, std::size_t) noexcept {
    const auto brand = ftyp_brand(body);
    // Any other non-empty brand passes as video.
    return !brand.empty() && brand != "M4A " && brand != "M4B ";
}

template <Text DocType> bool has_doc_type(Body body, std::size_t) noexcept {
    // The whole DocType is compared, so a DocType of "webmx" does not count as "webm".
    return ebml_doc_type(body) == DocType.view();
}

template <Text Type> bool packaged_as(Body body, std::size_t) noexcept {
    const ZipFirstMember member = zip_first_member(body);
    // This uses starts_with rather than equality because the content holds every byte after the
    // member's header, not only the mimetype text.
    return member.name == "mimetype" && member.content.starts_with(Type.view());
}

// An Office Open XML package, told by the folder of its main part.
template <Text Folder> bool open_xml_with(Body body, std::size_t) noexcept {
    // The first member only needs a name that fits in the body, and that name is not compared.
    // What decides the type is that both "[Content_Types].xml" and the folder appear within the
    // first 8192 bytes.
    return !zip_first_member(body).name.empty() && appears_early(body, "[Content_Types].xml") &&
           appears_early(body, Folder.view());
}

// https://mimesniff.spec.whatwg.org/#tag-terminating-byte
bool ends_tag(Body body, std::size_t end) noexcept {
    // Because `end` is just past the tag name, "<HTML>" and "<HTML " match, while "<HTMLX" and a
    // body that ends right at "<HTML" do not.
    return end < body.size() && (body[end] == '>' || body[end] == ' ');
}

// 0xDF clears the one bit in which the two cases of an ASCII letter differ, so that under this
// mask each letter of `upper` stands for itself in either case.
template <std::size_t N> consteval std::array<char, N> any_case_mask_of(const char (&upper)[N]) {
    std::array<char, N> mask{};
    // For example, "<A" gives FF DF, so '<' must match exactly and 'a' (0x61) & 0xDF gives 0x41,
    // which is 'A'. Non-letters get 0xFF.
    std::ranges::transform(upper, mask.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? '\xDF' : '\xFF'; });
    return mask;
}

// As a variable template, each tag gets its own array with static storage, which the ANY_CASE view
// can point into.
template <Text Upper> constexpr auto ANY_CASE_MASK = any_case_mask_of(Upper.chars);

template <Text Upper>
constexpr std::string_view ANY_CASE = {ANY_CASE_MASK<Upper>.data(), ANY_CASE_MASK<Upper>.size()};

// https://mimesniff.spec.whatwg.org/#rules-for-identifying-an-unknown-mime-type, the HTML rows,
// with the tag names this set of rules names.
template <Text Tag>
constexpr Signature HTML_OPENING{0,           Tag.view(),          ANY_CASE<Tag>,
                                 "text/html", Leading::whitespace, ends_tag};

// The sv suffix keeps embedded nulls, which a plain literal would lose at the first one. Under
// this mask the four bytes after the tag match any value, since each is masked to 0 and the
// signature holds 0 there. Bytes past the mask's eight compare exactly.
constexpr std::string_view RIFF_MASK = "\xFF\xFF\xFF\xFF\0\0\0\0"sv;
// The bits 0x08 and 0x01 of the second byte are ignored, so FF FB and FF F3 match FF F2, while FF
// F1 and FF F9 match FF F0.
constexpr std::string_view MPEG_FRAME_MASK = "\xFF\xF6";
constexpr std::string_view ZIP_LOCAL = "PK\x03\x04";

// These are Text rather than views so that each type can serve both as a template argument of
// packaged_as and, through view(), as the answer.
constexpr Text ODT = "application/vnd.oasis.opendocument.text";
constexpr Text ODS = "application/vnd.oasis.opendocument.spreadsheet";
constexpr Text ODP = "application/vnd.oasis.opendocument.presentation";
constexpr Text ODG = "application/vnd.oasis.opendocument.graphics";
constexpr Text EPUB = "application/epub+zip";

// Order decides between entries that share bytes. The two EBML entries come before any later one,
// the specific "ftyp" brands come before the generic "ftyp", and the eight ZIP checks come before
// the plain "application/zip". The HTML and XML entries come last, so a binary match wins over a
// text one.
constexpr auto TABLE = std::to_array<Signature>({
    // Executables.
    {0,
     "\x7F"
     "ELF",
     {},
     "application/x-executable"},
    {0, "\0asm"sv, {}, "application/wasm"},
    {0, "\xFE\xED\xFA\xCE", {}, "application/x-mach-binary"},
    {0, "\xFE\xED\xFA\xCF", {}, "application/x-mach-binary"},
    {0, "\xCE\xFA\xED\xFE", {}, "application/x-mach-binary"},
    {0, "\xCF\xFA\xED\xFE", {}, "application/x-mach-binary"},
    {0, "dex\n", {}, "application/vnd.android.dex"},
    {0, "MZ", {}, "application/vnd.microsoft.portable-executable"},
    // Images: https://mimesniff.spec.whatwg.org/#matching-an-image-type-pattern, and a few more.
    {0, "\x89PNG\r\n\x1A\n", {}, "image/png"},
    {0, "\xFF\xD8\xFF", {}, "image/jpeg"},
    {0, "GIF87a", {}, "image/gif"},
    {0, "GIF89a", {}, "image/gif"},
    {0, "RIFF\0\0\0\0WEBPVP"sv, RIFF_MASK, "image/webp"},
    {4, "ftypavif", {}, "image/avif", Leading::nothing, holds_brand},
    {4, "ftypavis", {}, "image/avif", Leading::nothing, holds_brand},
    {0, "\0\0\x01\0"sv, {}, "image/vnd.microsoft.icon"},
    {0, "\0\0\x02\0"sv, {}, "image/vnd.microsoft.icon"},
    {0, "BM", {}, "image/bmp"},
    {0, "II*\0"sv, {}, "image/tiff"},
    {0, "MM\0*"sv, {}, "image/tiff"},
    {0, "\xFF\x0A", {}, "image/jxl"},
    {0, "\0\0\0\x0CJXL \r\n\x87\n"sv, {}, "image/jxl"},
    {0, "8BPS", {}, "image/vnd.adobe.photoshop"},
    // Video.
    {0, "\x1A\x45\xDF\xA3", {}, "video/webm", Leading::nothing, has_doc_type<"webm">},
    {0, "\x1A\x45\xDF\xA3", {}, "video/x-matroska", Leading::nothing, has_doc_type<"matroska">},
    {4, "ftypqt  ", {}, "video/quicktime", Leading::nothing, holds_brand},
    {4, "ftyp3g", {}, "video/3gpp", Leading::nothing, holds_brand},
    {4, "ftyp", {}, "video/mp4", Leading::nothing, holds_video_brand},
    {0, "RIFF\0\0\0\0AVI "sv, RIFF_MASK, "video/x-msvideo"},
    {0, "\0\0\x01\xBA"sv, {}, "video/mpeg"},
    {0, "\0\0\x01\xB3"sv, {}, "video/mpeg"},
    {0, "FLV\x01", {}, "video/x-flv"},
    // Audio: https://mimesniff.spec.whatwg.org/#matching-an-audio-or-video-type-pattern, and a
    // few more.
    {4, "ftypM4A ", {}, "audio/mp4", Leading::nothing, holds_brand},
    {4, "ftypM4B ", {}, "audio/mp4", Leading::nothing, holds_brand},
    {0, "ID3", {}, "audio/mpeg"},
    {0, "OggS\0"sv, {}, "audio/ogg"},
    {0, "fLaC", {}, "audio/flac"},
    {0, "RIFF\0\0\0\0WAVE"sv, RIFF_MASK, "audio/wav"},
    {0, "FORM\0\0\0\0AIFF"sv, RIFF_MASK, "audio/aiff"},
    {0, "FORM\0\0\0\0AIFC"sv, RIFF_MASK, "audio/aiff"},
    {0, "MThd\0\0\0\x06"sv, {}, "audio/midi"},
    {0, "#!AMR", {}, "audio/amr"},
    // An MPEG audio frame header: layer III frames, or an AAC frame in ADTS.
    {0, "\xFF\xF2", MPEG_FRAME_MASK, "audio/mpeg"},
    {0, "\xFF\xF0", MPEG_FRAME_MASK, "audio/aac"},
    // Fonts: https://mimesniff.spec.whatwg.org/#matching-a-font-type-pattern
    {0, "wOFF", {}, "font/woff"},
    {0, "wOF2", {}, "font/woff2"},
    {0, "\0\x01\0\0\0"sv, {}, "font/ttf"},
    {0, "OTTO", {}, "font/otf"},
    {0, "ttcf", {}, "font/collection"},
    // Documents.
    {0, "%PDF-", {}, "application/pdf"},
    {0, "%!PS-Adobe-", {}, "application/postscript"},
    {0, "{\\rtf", {}, "application/rtf"},
    {0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", {}, "application/x-ole-storage"},
    {0, ZIP_LOCAL, {}, ODT.view(), Leading::nothing, packaged_as<ODT>},
    {0, ZIP_LOCAL, {}, ODS.view(), Leading::nothing, packaged_as<ODS>},
    {0, ZIP_LOCAL, {}, ODP.view(), Leading::nothing, packaged_as<ODP>},
    {0, ZIP_LOCAL, {}, ODG.view(), Leading::nothing, packaged_as<ODG>},
    {0, ZIP_LOCAL, {}, EPUB.view(), Leading::nothing, packaged_as<EPUB>},
    {0,
     ZIP_LOCAL,
     {},
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
     Leading::nothing,
     open_xml_with<"word/">},
    {0,
     ZIP_LOCAL,
     {},
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
     Leading::nothing,
     open_xml_with<"xl/">},
    {0,
     ZIP_LOCAL,
     {},
     "application/vnd.openxmlformats-officedocument.presentationml.presentation",
     Leading::nothing,
     open_xml_with<"ppt/">},
    // Archives: https://mimesniff.spec.whatwg.org/#matching-an-archive-type-pattern, and a few
    // more.
    {0, ZIP_LOCAL, {}, "application/zip"},
    {0, "PK\x05\x06", {}, "application/zip"},
    {0, "\x1F\x8B\x08", {}, "application/gzip"},
    {0, "BZh", {}, "application/x-bzip2"},
    {0,
     "\xFD"
     "7zXZ\0"sv,
     {},
     "application/x-xz"},
    {0, "7z\xBC\xAF\x27\x1C", {}, "application/x-7z-compressed"},
    {0, "Rar!\x1A\x07", {}, "application/vnd.rar"},
    {0, "\x28\xB5\x2F\xFD", {}, "application/zstd"},
    {0, "MSCF\0\0\0\0"sv, {}, "application/vnd.ms-cab-compressed"},
    {0, "!<arch>\n", {}, "application/x-archive"},
    {257, "ustar", {}, "application/x-tar"},
    // Text.
    HTML_OPENING<"<!DOCTYPE HTML">,
    HTML_OPENING<"<HTML">,
    HTML_OPENING<"<HEAD">,
    HTML_OPENING<"<SCRIPT">,
    HTML_OPENING<"<IFRAME">,
    HTML_OPENING<"<H1">,
    HTML_OPENING<"<DIV">,
    HTML_OPENING<"<FONT">,
    HTML_OPENING<"<TABLE">,
    HTML_OPENING<"<A">,
    HTML_OPENING<"<STYLE">,
    HTML_OPENING<"<TITLE">,
    HTML_OPENING<"<B">,
    HTML_OPENING<"<BODY">,
    HTML_OPENING<"<BR">,
    HTML_OPENING<"<P">,
    HTML_OPENING<"<!--">,
    {0, "<?XML", ANY_CASE<"<?XML">, "text/xml", Leading::whitespace_and_bom},
    {0, "#!", {}, "text/x-shellscript"},
});

// Where the bytes that each kind of leading lets pass end, worked out once per body.
struct Starts {
    // The mark is only passed when it follows the leading whitespace, and whitespace is skipped
    // again after it. For example, two spaces, the three-byte mark, one space and then "<?xml"
    // give after_whitespace 2 and after_bom 6.
    explicit Starts(Body body) noexcept : after_whitespace(skip_whitespace(body, 0)) {
        after_bom = after_whitespace;
        if (has_at(body, after_whitespace, "\xEF\xBB\xBF")) {
            after_bom = skip_whitespace(body, after_whitespace + 3);
        }
    }

    // Leading::nothing leaves the switch and returns 0, so such signatures are placed from the
    // first byte.
    std::size_t of(Leading leading) const noexcept {
        switch (leading) {
        case Leading::whitespace:
            return after_whitespace;
        case Leading::whitespace_and_bom:
            return after_bom;
        case Leading::nothing:
            break;
        }
        return 0;
    }

    std::size_t after_whitespace;
    std::size_t after_bom;
};

bool matches(const Signature& signature, Body body, const Starts& starts) noexcept {
    // For example, "ustar" with offset 257 is sought at byte 257, and an HTML tag after three
    // spaces is sought at byte 3.
    const std::size_t at = starts.of(signature.leading) + signature.offset;
    const std::string_view bytes = signature.bytes;
    if (at > body.size() || body.size() - at < bytes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Bytes past the mask's end use 0xFF, so they compare exactly.
        const auto mask =
            i < signature.mask.size() ? static_cast<std::uint8_t>(signature.mask[i]) : 0xFF;
        if ((body[at + i] & mask) != static_cast<std::uint8_t>(bytes[i])) {
            return false;
        }
    }
    // The check gets the offset just past the matched bytes. Of the checks in the table, only
    // ends_tag reads it; the others reparse the body from its start.
    return signature.check == nullptr || signature.check(body, at + bytes.size());
}

} // namespace

std::span<const Signature> signatures() noexcept {
    // The table has static storage, so the span stays valid after return.
    return TABLE;
}

std::optional<std::string_view> sniff(SniffedBody body) noexcept {
    // This is computed once, before the loop, and shared by every entry.
    const Starts starts(body);
    for (const Signature& signature : TABLE) {
        if (matches(signature, body, starts)) {
            // The returned view points into static text held by the table, not into the body.
            return signature.type;
        }
    }
    // This is also the answer for an empty body, because every entry's bytes are non-empty.
    return std::nullopt;
}

} // namespace velum::assets

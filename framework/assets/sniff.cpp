#include "assets/sniff.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace velum::assets {

namespace {

using namespace std::string_view_literals;
using Body = std::span<const std::uint8_t>;

bool has_at(Body body, std::size_t offset, std::string_view pattern) noexcept {
    if (offset > body.size() || body.size() - offset < pattern.size()) {
        return false;
    }
    return std::equal(pattern.begin(), pattern.end(),
                      body.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char p, std::uint8_t b) { return static_cast<std::uint8_t>(p) == b; });
}

bool starts_with(Body body, std::string_view pattern) noexcept {
    return has_at(body, 0, pattern);
}

std::uint8_t ascii_upper(std::uint8_t byte) noexcept {
    return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

// `pattern` is upper case; the body's letters may be of either case.
bool has_at_ignoring_case(Body body, std::size_t offset, std::string_view pattern) noexcept {
    if (offset > body.size() || body.size() - offset < pattern.size()) {
        return false;
    }
    return std::equal(
        pattern.begin(), pattern.end(), body.begin() + static_cast<std::ptrdiff_t>(offset),
        [](char p, std::uint8_t b) { return static_cast<std::uint8_t>(p) == ascii_upper(b); });
}

// https://mimesniff.spec.whatwg.org/#whitespace-byte
bool is_whitespace(std::uint8_t byte) noexcept {
    return byte == 0x09 || byte == 0x0A || byte == 0x0C || byte == 0x0D || byte == 0x20;
}

std::size_t skip_whitespace(Body body, std::size_t offset) noexcept {
    while (offset < body.size() && is_whitespace(body[offset])) {
        ++offset;
    }
    return offset;
}

std::uint32_t read_u32_be(Body body, std::size_t offset) noexcept {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | body[offset + i];
    }
    return value;
}

std::uint16_t read_u16_le(Body body, std::size_t offset) noexcept {
    return static_cast<std::uint16_t>(body[offset] | (body[offset + 1] << 8));
}

bool is_riff(Body body, std::string_view form) noexcept {
    return starts_with(body, "RIFF") && has_at(body, 8, form);
}

// The major brand of an ISO base media file ("ftyp" box first), or empty.
// https://mimesniff.spec.whatwg.org/#signature-for-mp4
std::string_view ftyp_brand(Body body) noexcept {
    if (body.size() < 12 || !has_at(body, 4, "ftyp") || read_u32_be(body, 0) < 12) {
        return {};
    }
    return {reinterpret_cast<const char*>(body.data() + 8), 4};
}

// The DocType of an EBML header (Matroska and WebM), or empty.
// https://mimesniff.spec.whatwg.org/#signature-for-webm, which looks at the first 38 bytes.
std::string_view ebml_doc_type(Body body) noexcept {
    if (!starts_with(body, "\x1A\x45\xDF\xA3")) {
        return {};
    }
    const std::size_t end = std::min<std::size_t>(body.size(), 38);
    for (std::size_t i = 4; i + 2 < end; ++i) {
        if (body[i] != 0x42 || body[i + 1] != 0x82) {
            continue;
        }
        // An EBML variable-size integer: the count of leading zero bits in its first byte,
        // plus one, is its length in bytes.
        const std::size_t size_at = i + 2;
        const std::uint8_t first = body[size_at];
        if (first == 0) {
            return {};
        }
        std::size_t length = 1;
        while ((first & (0x80 >> (length - 1))) == 0) {
            ++length;
        }
        if (size_at + length > body.size()) {
            return {};
        }
        std::uint64_t value = first & (0xFFu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            value = (value << 8) | body[size_at + k];
        }
        const std::size_t text_at = size_at + length;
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
    constexpr std::size_t header = 30;
    if (!starts_with(body, "PK\x03\x04") || body.size() < header) {
        return {};
    }
    const std::size_t name_length = read_u16_le(body, 26);
    const std::size_t extra_length = read_u16_le(body, 28);
    if (body.size() - header < name_length) {
        return {};
    }
    ZipFirstMember member;
    member.name = {reinterpret_cast<const char*>(body.data() + header), name_length};
    const std::size_t content_at = header + name_length + extra_length;
    if (content_at <= body.size()) {
        member.content = {reinterpret_cast<const char*>(body.data() + content_at),
                          body.size() - content_at};
    }
    return member;
}

// Whether `needle` occurs in the first `window` bytes of the body.
bool appears_early(Body body, std::string_view needle, std::size_t window = 8192) noexcept {
    const auto head = body.first(std::min(body.size(), window));
    const auto* begin = reinterpret_cast<const char*>(head.data());
    return std::string_view(begin, head.size()).find(needle) != std::string_view::npos;
}

std::optional<std::string_view> sniff_executable(Body body) noexcept {
    if (starts_with(body, "\x7F"
                          "ELF")) {
        return "application/x-executable";
    }
    if (starts_with(body, "\0asm"sv)) {
        return "application/wasm";
    }
    if (starts_with(body, "\xFE\xED\xFA\xCE") || starts_with(body, "\xFE\xED\xFA\xCF") ||
        starts_with(body, "\xCE\xFA\xED\xFE") || starts_with(body, "\xCF\xFA\xED\xFE")) {
        return "application/x-mach-binary";
    }
    if (starts_with(body, "dex\n")) {
        return "application/vnd.android.dex";
    }
    if (starts_with(body, "MZ")) {
        return "application/vnd.microsoft.portable-executable";
    }
    return std::nullopt;
}

// https://mimesniff.spec.whatwg.org/#matching-an-image-type-pattern, and a few more.
std::optional<std::string_view> sniff_image(Body body) noexcept {
    if (starts_with(body, "\x89PNG\r\n\x1A\n")) {
        return "image/png";
    }
    if (starts_with(body, "\xFF\xD8\xFF")) {
        return "image/jpeg";
    }
    if (starts_with(body, "GIF87a") || starts_with(body, "GIF89a")) {
        return "image/gif";
    }
    if (is_riff(body, "WEBPVP")) {
        return "image/webp";
    }
    if (const auto brand = ftyp_brand(body); brand == "avif" || brand == "avis") {
        return "image/avif";
    }
    if (starts_with(body, "\0\0\x01\0"sv) || starts_with(body, "\0\0\x02\0"sv)) {
        return "image/vnd.microsoft.icon";
    }
    if (starts_with(body, "BM")) {
        return "image/bmp";
    }
    if (starts_with(body, "II*\0"sv) || starts_with(body, "MM\0*"sv)) {
        return "image/tiff";
    }
    if (starts_with(body, "\xFF\x0A") || starts_with(body, "\0\0\0\x0CJXL \r\n\x87\n"sv)) {
        return "image/jxl";
    }
    if (starts_with(body, "8BPS")) {
        return "image/vnd.adobe.photoshop";
    }
    return std::nullopt;
}

std::optional<std::string_view> sniff_video(Body body) noexcept {
    if (const auto doc_type = ebml_doc_type(body); doc_type == "webm") {
        return "video/webm";
    } else if (doc_type == "matroska") {
        return "video/x-matroska";
    }
    if (const auto brand = ftyp_brand(body); !brand.empty() && brand != "M4A " && brand != "M4B ") {
        if (brand == "qt  ") {
            return "video/quicktime";
        }
        if (brand.starts_with("3g")) {
            return "video/3gpp";
        }
        return "video/mp4";
    }
    if (is_riff(body, "AVI ")) {
        return "video/x-msvideo";
    }
    if (starts_with(body, "\0\0\x01\xBA"sv) || starts_with(body, "\0\0\x01\xB3"sv)) {
        return "video/mpeg";
    }
    if (starts_with(body, "FLV\x01")) {
        return "video/x-flv";
    }
    return std::nullopt;
}

// https://mimesniff.spec.whatwg.org/#matching-an-audio-or-video-type-pattern, and a few more.
std::optional<std::string_view> sniff_audio(Body body) noexcept {
    if (const auto brand = ftyp_brand(body); brand == "M4A " || brand == "M4B ") {
        return "audio/mp4";
    }
    if (starts_with(body, "ID3")) {
        return "audio/mpeg";
    }
    if (starts_with(body, "OggS\0"sv)) {
        return "audio/ogg";
    }
    if (starts_with(body, "fLaC")) {
        return "audio/flac";
    }
    if (is_riff(body, "WAVE")) {
        return "audio/wav";
    }
    if (starts_with(body, "FORM") && (has_at(body, 8, "AIFF") || has_at(body, 8, "AIFC"))) {
        return "audio/aiff";
    }
    if (starts_with(body, "MThd\0\0\0\x06"sv)) {
        return "audio/midi";
    }
    if (starts_with(body, "#!AMR")) {
        return "audio/amr";
    }
    if (body.size() >= 2 && body[0] == 0xFF) {
        // An MPEG audio frame header: layer III frames, or an AAC frame in ADTS.
        if ((body[1] & 0xF6) == 0xF2) {
            return "audio/mpeg";
        }
        if ((body[1] & 0xF6) == 0xF0) {
            return "audio/aac";
        }
    }
    return std::nullopt;
}

// https://mimesniff.spec.whatwg.org/#matching-a-font-type-pattern
std::optional<std::string_view> sniff_font(Body body) noexcept {
    if (starts_with(body, "wOFF")) {
        return "font/woff";
    }
    if (starts_with(body, "wOF2")) {
        return "font/woff2";
    }
    if (starts_with(body, "\0\x01\0\0\0"sv)) {
        return "font/ttf";
    }
    if (starts_with(body, "OTTO")) {
        return "font/otf";
    }
    if (starts_with(body, "ttcf")) {
        return "font/collection";
    }
    return std::nullopt;
}

std::optional<std::string_view> sniff_document(Body body) noexcept {
    if (starts_with(body, "%PDF-")) {
        return "application/pdf";
    }
    if (starts_with(body, "%!PS-Adobe-")) {
        return "application/postscript";
    }
    if (starts_with(body, "{\\rtf")) {
        return "application/rtf";
    }
    if (starts_with(body, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
        return "application/x-ole-storage";
    }
    const ZipFirstMember member = zip_first_member(body);
    if (member.name == "mimetype") {
        static constexpr std::array<std::string_view, 5> packaged{
            "application/vnd.oasis.opendocument.text",
            "application/vnd.oasis.opendocument.spreadsheet",
            "application/vnd.oasis.opendocument.presentation",
            "application/vnd.oasis.opendocument.graphics",
            "application/epub+zip",
        };
        for (const std::string_view type : packaged) {
            if (member.content.starts_with(type)) {
                return type;
            }
        }
    }
    if (!member.name.empty() && appears_early(body, "[Content_Types].xml")) {
        if (appears_early(body, "word/")) {
            return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
        }
        if (appears_early(body, "xl/")) {
            return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        }
        if (appears_early(body, "ppt/")) {
            return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
        }
    }
    return std::nullopt;
}

// https://mimesniff.spec.whatwg.org/#matching-an-archive-type-pattern, and a few more.
std::optional<std::string_view> sniff_archive(Body body) noexcept {
    if (starts_with(body, "PK\x03\x04") || starts_with(body, "PK\x05\x06")) {
        return "application/zip";
    }
    if (starts_with(body, "\x1F\x8B\x08")) {
        return "application/gzip";
    }
    if (starts_with(body, "BZh")) {
        return "application/x-bzip2";
    }
    if (starts_with(body, "\xFD"
                          "7zXZ\0"sv)) {
        return "application/x-xz";
    }
    if (starts_with(body, "7z\xBC\xAF\x27\x1C")) {
        return "application/x-7z-compressed";
    }
    if (starts_with(body, "Rar!\x1A\x07")) {
        return "application/vnd.rar";
    }
    if (starts_with(body, "\x28\xB5\x2F\xFD")) {
        return "application/zstd";
    }
    if (starts_with(body, "MSCF\0\0\0\0"sv)) {
        return "application/vnd.ms-cab-compressed";
    }
    if (starts_with(body, "!<arch>\n")) {
        return "application/x-archive";
    }
    if (has_at(body, 257, "ustar")) {
        return "application/x-tar";
    }
    return std::nullopt;
}

// https://mimesniff.spec.whatwg.org/#rules-for-identifying-an-unknown-mime-type, the HTML and
// XML rows, with the tag names this set of rules names.
std::optional<std::string_view> sniff_text(Body body) noexcept {
    static constexpr std::array<std::string_view, 17> html_openings{
        "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
        "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P",
        "<!--",
    };
    const std::size_t start = skip_whitespace(body, 0);
    for (const std::string_view opening : html_openings) {
        const std::size_t after = start + opening.size();
        if (has_at_ignoring_case(body, start, opening) && after < body.size() &&
            (body[after] == '>' || body[after] == ' ')) {
            return "text/html";
        }
    }
    std::size_t xml_at = start;
    if (has_at(body, xml_at, "\xEF\xBB\xBF")) {
        xml_at = skip_whitespace(body, xml_at + 3);
    }
    if (has_at_ignoring_case(body, xml_at, "<?XML")) {
        return "text/xml";
    }
    if (starts_with(body, "#!")) {
        return "text/x-shellscript";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> sniff(std::span<const std::uint8_t> body) noexcept {
    using Sniffer = std::optional<std::string_view> (*)(Body) noexcept;
    static constexpr std::array<Sniffer, 8> in_order{
        sniff_executable, sniff_image,    sniff_video,   sniff_audio,
        sniff_font,       sniff_document, sniff_archive, sniff_text,
    };
    for (const Sniffer sniffer : in_order) {
        if (auto type = sniffer(body)) {
            return type;
        }
    }
    return std::nullopt;
}

} // namespace velum::assets

#pragma once
// Content-type sniffing by leading signatures, after the WHATWG MIME Sniffing Standard
// (https://mimesniff.spec.whatwg.org/) with a wider binary table. Binary signatures (executables,
// images, video, audio, fonts, office documents, archives) are tried before the text ones; the
// first match wins. Pure, no GLib; reads nothing past the end of `body`.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velum::assets {

using SniffedBody = std::span<const std::uint8_t>;

// What a signature lets pass before its bytes, after the standard's "bytes to be ignored":
// nothing, whitespace bytes, or whitespace bytes with a byte-order mark among them.
enum class Leading : std::uint8_t { nothing, whitespace, whitespace_and_bom };

// A further test for a signature whose bytes do not tell the type alone: the major brand of an
// ISO base media file, the DocType of an EBML header, the first member of a ZIP archive, the
// byte that ends an HTML tag. `end` is the offset just past the signature's bytes.
using SignatureCheck = bool (*)(SniffedBody body, std::size_t end) noexcept;

struct Signature {
    // Where `bytes` stand, counted from the first byte that `leading` does not let pass.
    std::size_t offset = 0;
    std::string_view bytes;
    // A body byte b stands for bytes[i] when (b & mask[i]) == bytes[i]. The mask may be shorter
    // than the bytes, or empty: the bytes past its end must be equal.
    std::string_view mask;
    std::string_view type;
    Leading leading = Leading::nothing;
    SignatureCheck check = nullptr;
};

// Every signature, in the order in which they are tried.
std::span<const Signature> signatures() noexcept;

// The type of the first signature that the body matches, or none.
std::optional<std::string_view> sniff(SniffedBody body) noexcept;

} // namespace velum::assets

/*
 * Computes SHA-256 with GLib's GChecksum and formats the 32-byte digest two ways: lower-case hex
 * for stream sharing and cache names, and the quoted Base64 form for script hashes. The unique_ptr
 * deleters release the GLib objects on every return.
 */
#include "digest.hpp"

#include <array>
#include <glib.h>
#include <memory>

namespace pack_pages {

namespace {

struct ChecksumFree {
    void operator()(GChecksum* checksum) const noexcept { g_checksum_free(checksum); }
};
struct GFree {
    void operator()(gpointer memory) const noexcept { g_free(memory); }
};

constexpr std::size_t sha256_length = 32;

std::array<guint8, sha256_length> sha256(std::string_view content) {
    std::unique_ptr<GChecksum, ChecksumFree> checksum(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(content.data()),
                      static_cast<gssize>(content.size()));
    std::array<guint8, sha256_length> digest{};
    gsize length = digest.size();
    // length goes in as the array's capacity; SHA-256 fills all 32 bytes.
    g_checksum_get_digest(checksum.get(), digest.data(), &length);
    return digest;
}

} // namespace

std::string sha256_hex(std::string_view content) {
    static constexpr std::string_view hex = "0123456789abcdef";
    std::string text;
    for (const guint8 byte : sha256(content)) {
        // High nibble first, so byte 0x3c gives "3" then "c".
        text += hex[byte >> 4];
        text += hex[byte & 0x0F];
    }
    return text;
}

std::string script_hash_text(std::string_view content) {
    const auto digest = sha256(content);
    const std::unique_ptr<gchar, GFree> base64(g_base64_encode(digest.data(), digest.size()));
    return "'sha256-" + std::string(base64.get()) + "'";
}

} // namespace pack_pages

/*
 * Answers look-ups from the packed page set. A hit in the perfect-hash map is decoded from its
 * stored Brotli stream on every call. The script hashes for a page combine the global list with
 * that page's own list.
 */
#include "assets/embedded_assets.hpp"

#include "assets/brotli_decode.hpp"

namespace velum {

std::optional<assets::Bytes> EmbeddedAssets::get(std::string_view key) const noexcept {
    const assets::PageSetEntry* entry = pages_.files.find(key);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return assets::decode_brotli(entry->stored);
}

std::vector<assets::ScriptHash> EmbeddedAssets::script_hashes(std::string_view page_path) const {
    std::vector<assets::ScriptHash> hashes(pages_.script_hashes.begin(),
                                           pages_.script_hashes.end());
    // Global hashes come first and the page's own hashes follow. A path that is not in the map
    // adds nothing.
    if (const auto* page = pages_.page_script_hashes.find(page_path)) {
        hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
    }
    return hashes;
}

} // namespace velum

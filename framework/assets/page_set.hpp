#pragma once
// The embedded page set: static, immutable tables that the packer emits into the program. The
// record holds only views of them, so assembling and moving it copies no page.
#include "assets/perfect_hash.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace velum::assets {

// One file of the page set: its absolute path and one complete Brotli stream of its content.
// Files with identical content share one stream.
struct PageSetEntry {
    std::string_view path;
    std::span<const std::uint8_t> stored;
};

enum class HashKind : std::uint8_t { script, style };

// "'sha256-" + Base64 of the decoded file's SHA-256 + "'".
struct ScriptHash {
    HashKind kind = HashKind::script;
    std::string_view text;
};

// A page path with the hashes of the scripts that page carries inline.
struct PageScriptHashes {
    std::string_view path;
    std::span<const ScriptHash> hashes;
};

// An exact-match map laid out by the perfect hash: `entries` sit in slot order and each has a
// `path` to compare the key with.
template <class Entry> struct PerfectHashMap {
    std::uint64_t seed = 0;
    std::span<const Displacement> displacements;
    std::span<const Entry> entries;

    // The entry whose path equals `key` byte for byte, or null. A map without displacement
    // pairs answers null at once.
    const Entry* find(std::string_view key) const noexcept {
        const auto slot = find_slot(key, seed, displacements, entries.size());
        if (!slot) {
            return nullptr;
        }
        const Entry& entry = entries[*slot];
        return entry.path == key ? &entry : nullptr;
    }
};

struct PageSet {
    PerfectHashMap<PageSetEntry> files;
    // One entry per script file, in the order in which the packer visited them.
    std::span<const ScriptHash> script_hashes;
    PerfectHashMap<PageScriptHashes> page_script_hashes;
};

} // namespace velum::assets

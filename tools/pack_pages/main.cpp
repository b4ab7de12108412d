// pack_pages: packs a page folder into a page set compiled into the program.
//
//   pack_pages <page folder> <output folder> <name> <cache folder>
//
// Writes <name>.bin (the distinct Brotli streams, back to back) and <name>.cpp (the perfect-hash
// tables, the entries in slot order and the script hash list) into the output folder.
#include "compress.hpp"
#include "digest.hpp"
#include "emit.hpp"
#include "layout.hpp"
#include "page_files.hpp"

#include <cstdio>
#include <map>

namespace {

// Only .js and .mjs paths count as scripts and contribute to script_hashes.
bool is_script(std::string_view path) {
    return path.ends_with(".js") || path.ends_with(".mjs");
}

// Shares streams between identical contents, collects script hashes, then lays out the paths and
// stores each entry at its slot. The first compression or layout failure ends it with the message.
std::expected<pack_pages::PackedSet, std::string>
pack(const std::vector<pack_pages::PageFile>& files, std::string name,
     const std::filesystem::path& cache) {
    pack_pages::PackedSet set;
    set.name = std::move(name);
    std::map<std::string, std::size_t> stream_of_digest;
    std::vector<std::size_t> stream_of_file;
    std::vector<std::string> keys;
    for (const auto& file : files) {
        const std::string digest = pack_pages::sha256_hex(file.content);
        // A new digest takes the next stream index and is compressed once; identical contents
        // reuse that stream. For example, three files where the last two match give streams 0 and
        // 1 and stream_of_file [0, 1, 1].
        auto [known, added] = stream_of_digest.try_emplace(digest, set.streams.size());
        if (added) {
            auto stream = pack_pages::compress_cached(file.content, digest,
                                                      pack_pages::quality_for(file.content), cache);
            if (!stream) {
                return std::unexpected(file.path + ": " + stream.error());
            }
            set.streams.push_back(std::move(*stream));
        }
        // known points at the map entry whether or not it was just added, so both cases read the
        // index the same way.
        stream_of_file.push_back(known->second);
        keys.push_back(file.path);
        if (is_script(file.path)) {
            // One hash per script file, in sorted path order, even when its content matches
            // another file's.
            set.script_hashes.push_back(pack_pages::script_hash_text(file.content));
        }
    }
    auto layout = pack_pages::lay_out(keys);
    if (!layout) {
        return std::unexpected(std::string("no perfect hash found for the page paths"));
    }
    set.seed = layout->seed;
    set.displacements = std::move(layout->displacements);
    // lay_out gives each key a slot no other key holds, so every entry below is written once.
    set.entries.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        set.entries[layout->slot_of_key[i]] = {files[i].path, stream_of_file[i]};
    }
    return set;
}

} // namespace

// Reads, packs, then writes, so the output folder is only written after the whole set has packed.
// Exit code 2 means wrong usage, and 1 means any other failure.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: pack_pages <page folder> <output folder> <name> <cache folder>\n",
                   stderr);
        return 2;
    }
    const auto files = pack_pages::read_page_files(argv[1]);
    if (!files) {
        std::fprintf(stderr, "pack_pages: %s\n", files.error().c_str());
        return 1;
    }
    // argv[3] becomes the set's name and argv[4] the cache folder.
    const auto set = pack(*files, argv[3], argv[4]);
    if (!set) {
        std::fprintf(stderr, "pack_pages: %s\n", set.error().c_str());
        return 1;
    }
    if (auto written = pack_pages::write_packed_set(*set, argv[2]); !written) {
        std::fprintf(stderr, "pack_pages: %s\n", written.error().c_str());
        return 1;
    }
    return 0;
}

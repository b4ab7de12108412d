// The fixture folder, packed by the real packer at build time, read back through the provider.
#include "assets/asset_response.hpp"
#include "assets/embedded_assets.hpp"
#include "fixture_files.hpp"
#include "fixture_pages.hpp"

#include <algorithm>
#include <brotli/encode.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::literals;
using velum::EmbeddedAssets;
using velum::assets::PageSet;
using velum::assets::PageSetEntry;

// Turns each regular file under the fixture folder into a page-set key: "/" plus its path relative
// to the folder with "/" separators. For example, ".../fixture/assets/app.js" becomes
// "/assets/app.js".
std::vector<std::string> fixture_paths() {
    std::vector<std::string> paths;
    const auto folder = asset_test::fixture_folder();
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.is_regular_file()) {
            paths.push_back("/" + item.path().lexically_relative(folder).generic_string());
        }
    }
    return paths;
}

TEST(PackedPageSet, EveryFileDecodesToItsExactContent) {
    const EmbeddedAssets assets(fixture_pages::page_set());
    const auto paths = fixture_paths();
    // With an empty list the loop below would check nothing and the test would pass vacuously.
    ASSERT_FALSE(paths.empty());
    // The packed set must hold exactly as many entries as there are files on disk.
    EXPECT_EQ(assets.entries().size(), paths.size());
    for (const auto& path : paths) {
        const auto decoded = assets.get(path);
        ASSERT_TRUE(decoded) << path;
        EXPECT_EQ(decoded->text(), asset_test::fixture_file(path)) << path;
    }
    // The stylesheet repeats itself, so its buffer must grow several times from the stored size.
    const auto* css = fixture_pages::page_set().files.find("/assets/styles.css");
    ASSERT_NE(css, nullptr);
    // If 500 bytes are stored, the file on disk must exceed 4000 bytes for this to hold.
    EXPECT_GT(asset_test::fixture_file("/assets/styles.css").size(), 8 * css->stored.size());
}

TEST(PackedPageSet, EntriesSitInTheSlotTheirPathHashesTo) {
    const PageSet pages = fixture_pages::page_set();
    for (const PageSetEntry& entry : pages.files.entries) {
        // The look-up must return the entry's own address, not an equal entry elsewhere. That
        // proves each entry sits in the slot its path hashes to.
        EXPECT_EQ(pages.files.find(entry.path), &entry) << entry.path;
    }
}

TEST(PackedPageSet, IdenticalFilesShareOneStream) {
    const EmbeddedAssets assets(fixture_pages::page_set());
    // The maps compare addresses of stored bytes, because only pointer equality shows two entries
    // sharing one stream. Equal content alone would not.
    std::map<std::string_view, const std::uint8_t*> stream_of;
    std::set<const std::uint8_t*> streams;
    for (const PageSetEntry& entry : assets.entries()) {
        stream_of[entry.path] = entry.stored.data();
        streams.insert(entry.stored.data());
    }
    EXPECT_EQ(stream_of["/assets/app.js"], stream_of["/assets/app.copy.js"]);
    EXPECT_EQ(stream_of["/media/dot.png"], stream_of["/media/dot-copy.png"]);
    EXPECT_NE(stream_of["/assets/app.js"], stream_of["/assets/feedback.js"]);
    // Two duplicate pairs each share a stream, so there are two fewer distinct streams than
    // entries.
    EXPECT_EQ(streams.size(), assets.entries().size() - 2);
    EXPECT_EQ(assets.get("/assets/app.js")->text(), assets.get("/assets/app.copy.js")->text());
}

// The stream header's WBITS field (RFC 7932, 9.1): a 1 bit, then 3 bits holding WBITS - 17.
TEST(PackedPageSet, EveryStreamUsesA22BitWindow) {
    for (const PageSetEntry& entry : fixture_pages::page_set().files.entries) {
        ASSERT_FALSE(entry.stored.empty()) << entry.path;
        const std::uint8_t first = entry.stored[0];
        EXPECT_EQ(first & 1, 1) << entry.path;
        // For example, a first byte of 0x0B is 1011 in binary. The low bit is 1, the next three
        // bits are 101 = 5, and 17 + 5 = 22.
        EXPECT_EQ(17 + ((first >> 1) & 7), 22) << entry.path;
    }
}

TEST(PackedPageSet, OnlyTheExactWholePathHits) {
    const EmbeddedAssets assets(fixture_pages::page_set());
    // These misses cover the empty key, a missing leading "/", a change of case, extra characters
    // at either end, a doubled "/", and folder paths without "index.html". The last one is the
    // UTF-8 key with a NUL that "sv" keeps inside the view. At this level no fallback applies.
    for (const std::string_view miss : std::initializer_list<std::string_view>{
             "", "/", "index.html", "/Index.html", "/index.htm", "/index.html/", "/index.html ",
             "//index.html", "/pricing", "/pricing/", "/assets", "/assets/app",
             "/media/missing.png", "/caf\xC3\xA9.txt\0"sv}) {
        EXPECT_FALSE(assets.get(miss)) << miss;
    }
    // The same key without the trailing NUL hits, so keys are matched byte for byte as UTF-8.
    EXPECT_TRUE(assets.get("/caf\xC3\xA9.txt"));
}

TEST(PackedPageSet, ScriptHashesFollowTheVisitOrder) {
    const EmbeddedAssets assets(fixture_pages::page_set());
    // Sorted by path: app.copy.js, app.js (the same content), then feedback.js.
    const auto hashes = assets.script_hashes("/index.html");
    ASSERT_EQ(hashes.size(), 3u);
    for (const auto& hash : hashes) {
        EXPECT_EQ(hash.kind, velum::assets::HashKind::script);
        // 53 = 8 for "'sha256-" + 44 base64 characters for a 32-byte digest + 1 closing quote. 32
        // bytes leave a remainder of 2 after groups of 3, hence one "=" of padding before the
        // quote.
        EXPECT_EQ(hash.text.size(), 53u) << hash.text;
        EXPECT_TRUE(hash.text.starts_with("'sha256-")) << hash.text;
        EXPECT_TRUE(hash.text.ends_with("='")) << hash.text;
    }
    // Equal content gives an equal digest, so app.copy.js and app.js appear twice with one value.
    EXPECT_EQ(hashes[0].text, hashes[1].text);
    EXPECT_NE(hashes[1].text, hashes[2].text);
    // The page script hash map is empty, so every page gets the list alone.
    EXPECT_EQ(assets.script_hashes("/pricing/index.html").size(), 3u);
    // Empty displacements show that the per-page hash map holds no pages.
    EXPECT_TRUE(fixture_pages::page_set().page_script_hashes.displacements.empty());
}

// A copy of the packed record with one entry's stream replaced, keeping the slot layout.
struct AlteredSet {
    // `stream` is declared first, so it is filled from `replacement` before the body points a
    // matching entry at it. Entries are copied in order, so the slot layout stays valid, and only
    // an exact path match is replaced.
    explicit AlteredSet(std::string_view path, std::vector<std::uint8_t> replacement)
        : stream(std::move(replacement)) {
        pages = fixture_pages::page_set();
        entries.assign(pages.files.entries.begin(), pages.files.entries.end());
        for (auto& entry : entries) {
            if (entry.path == path) {
                entry.stored = stream;
            }
        }
        pages.files.entries = entries;
    }
    std::vector<std::uint8_t> stream;
    std::vector<PageSetEntry> entries;
    PageSet pages;
};

// Copies an entry's stored bytes so the test can damage them. The path must exist in the fixture,
// since `find` is not checked.
std::vector<std::uint8_t> stored_copy(std::string_view path) {
    const auto* entry = fixture_pages::page_set().files.find(path);
    return {entry->stored.begin(), entry->stored.end()};
}

TEST(PackedPageSet, AStreamThatFailsToDecodeCountsAsMissing) {
    auto truncated = stored_copy("/index.html");
    // Keeps only the first half of the stream.
    truncated.resize(truncated.size() / 2);
    auto trailing = stored_copy("/index.html");
    trailing.push_back(0);
    auto flipped = stored_copy("/index.html");
    // Inverts every bit of the middle byte.
    flipped[flipped.size() / 2] ^= 0xFF;
    // Each damaged stream, plus an empty one, must make `get` report the file missing rather than
    // return partial text. Another page in the same set must still decode.
    for (auto& stream : {truncated, trailing, flipped, std::vector<std::uint8_t>{}}) {
        AlteredSet altered("/index.html", stream);
        const EmbeddedAssets assets(altered.pages);
        EXPECT_FALSE(assets.get("/index.html")) << stream.size();
        EXPECT_TRUE(assets.get("/pricing/index.html"));
    }
}

// A valid stream that decodes to `size` zero bytes and takes a few kilobytes itself.
std::vector<std::uint8_t> zeros_stream(std::size_t size) {
    // The encoder is owned with its destroy function as deleter. Quality 1 keeps encoding 128 MiB
    // of zeros fast.
    std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> encoder(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), BrotliEncoderDestroyInstance);
    BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, 1);
    // One mebibyte of zeros is fed repeatedly, so the full input never has to exist in memory.
    const std::vector<std::uint8_t> chunk(1 << 20, 0);
    std::vector<std::uint8_t> stream;
    std::uint8_t out[1 << 16];
    // Each round feeds min(left, 1 MiB). `left == 0` is checked before `left -= take`, so the last
    // data chunk still goes as PROCESS. FINISH is sent in later rounds with empty input until the
    // encoder reports finished. For 128 MiB that is 128 PROCESS rounds, then FINISH.
    for (std::size_t left = size; !BrotliEncoderIsFinished(encoder.get());) {
        const std::size_t take = std::min(left, chunk.size());
        std::size_t available_in = take;
        const std::uint8_t* next_in = chunk.data();
        // Drains up to 64 KiB of output per call into `stream` while input remains or the encoder
        // still holds output.
        do {
            std::size_t available_out = sizeof out;
            std::uint8_t* next_out = out;
            BrotliEncoderCompressStream(
                encoder.get(), left == 0 ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS,
                &available_in, &next_in, &available_out, &next_out, nullptr);
            stream.insert(stream.end(), out, next_out);
        } while (available_in != 0 || BrotliEncoderHasMoreOutput(encoder.get()));
        left -= take;
    }
    return stream;
}

// Lowers the soft limit of the process's address space to a little above what it maps now, so
// that a large allocation fails as it does on a machine out of memory; the old limit comes back
// at the end of the scope.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t headroom) {
        // The current limits are kept in `old_` so the destructor can restore them.
        getrlimit(RLIMIT_AS, &old_);
        rlimit lowered = old_;
        // Only the soft limit is lowered, so the unprivileged process can raise it back. For
        // example, 300 MiB mapped plus 32 MiB headroom leaves no room for a 128 MiB buffer.
        lowered.rlim_cur = mapped_bytes() + headroom;
        EXPECT_EQ(setrlimit(RLIMIT_AS, &lowered), 0);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

private:
    static std::size_t mapped_bytes() {
        std::size_t pages = 0;
        // The first field of /proc/self/statm is the total program size in pages.
        std::ifstream("/proc/self/statm") >> pages;
        return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    }
    rlimit old_{};
};

TEST(PackedPageSet, AStreamWhoseOutputCannotBeAllocatedCountsAsMissing) {
    // 128 << 20 bytes is 128 MiB.
    constexpr std::size_t decoded_size = std::size_t{128} << 20;
    AlteredSet altered("/pricing/index.html", zeros_stream(decoded_size));
    // The stored stream stays under 1 MiB while its output is 128 MiB, so a failure under the
    // limit comes from allocating the output.
    ASSERT_LT(altered.stream.size(), std::size_t{1} << 20);
    const EmbeddedAssets assets(altered.pages);
    {
        const AddressSpaceLimit limit(std::size_t{32} << 20);
        EXPECT_FALSE(assets.get("/pricing/index.html"));
        // The look-up chain goes on to the workspace page.
        const auto answer = velum::assets::answer_request(assets, "velum://localhost/pricing/",
                                                          "https://mirvex.app");
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body.text(), asset_test::fixture_file("/index.html"));
    }
    // With memory to spare the same stream decodes in full.
    const auto decoded = assets.get("/pricing/index.html");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), decoded_size);
    EXPECT_TRUE(std::ranges::all_of(decoded->span(), [](std::uint8_t byte) { return byte == 0; }));
}

TEST(EmptyPageSet, AnswersNoneAtOnce) {
    // A default `PageSet` has no entries, so every look-up misses without decoding anything.
    const EmbeddedAssets assets(PageSet{});
    EXPECT_FALSE(assets.get("/index.html"));
    EXPECT_TRUE(assets.entries().empty());
    EXPECT_TRUE(assets.script_hashes("/index.html").empty());
}

} // namespace

// The program's own page set, public/ as the build packed it: every file present once and
// decoding to its content, identical files sharing a stream, and the script hash list. It sits
// with the asset tests because it holds the packer and provider to the real content.
#include "assets/embedded_assets.hpp"
#include "mirvex_pages.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using velum::EmbeddedAssets;
using velum::assets::PageSetEntry;

const std::filesystem::path public_folder = std::filesystem::path(SOURCE_DIR) / "public";

// Page-set path ("/pricing/index.html") -> the file's content, read from the source tree.
std::map<std::string, std::string> public_files() {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(public_folder)) {
        if (item.is_regular_file()) {
            std::ifstream in(item.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            files["/" + item.path().lexically_relative(public_folder).generic_string()] =
                std::move(content).str();
        }
    }
    return files;
}

TEST(PublicPageSet, HoldsEveryFileOnceAndDecodesItExactly) {
    const EmbeddedAssets assets(mirvex_pages::page_set());
    const auto files = public_files();
    EXPECT_EQ(files.size(), 128u);
    ASSERT_EQ(assets.entries().size(), files.size());
    for (const auto& [path, content] : files) {
        const auto decoded = assets.get(path);
        ASSERT_TRUE(decoded) << path;
        EXPECT_TRUE(decoded->text() == content) << path;
    }
}

TEST(PublicPageSet, IdenticalFilesShareOneStreamAndOthersDoNot) {
    const auto files = public_files();
    std::map<std::string_view, std::set<const std::uint8_t*>> streams_of_content;
    std::set<const std::uint8_t*> streams;
    for (const PageSetEntry& entry : mirvex_pages::page_set().files.entries) {
        streams_of_content[files.at(std::string(entry.path))].insert(entry.stored.data());
        streams.insert(entry.stored.data());
    }
    EXPECT_EQ(streams.size(), streams_of_content.size());
    for (const auto& [content, shared] : streams_of_content) {
        EXPECT_EQ(shared.size(), 1u) << content.substr(0, 60);
    }
    EXPECT_LE(streams.size(), 126u);
    const auto stream_of = [](std::string_view path) {
        return mirvex_pages::page_set().files.find(path)->stored.data();
    };
    EXPECT_EQ(stream_of("/assets/app.js"), stream_of("/assets/app.free-quota.js"));
    EXPECT_EQ(stream_of("/assets/app.js"), stream_of("/assets/app.plan-or-login.js"));
}

TEST(PublicPageSet, ListsOneScriptHashPerScriptFile) {
    const EmbeddedAssets assets(mirvex_pages::page_set());
    const auto hashes = assets.script_hashes("/index.html");
    ASSERT_EQ(hashes.size(), 5u);
    std::map<std::string_view, int> seen;
    for (const auto& hash : hashes) {
        EXPECT_EQ(hash.kind, velum::assets::HashKind::script);
        EXPECT_EQ(hash.text.size(), 53u) << hash.text;
        EXPECT_TRUE(hash.text.starts_with("'sha256-")) << hash.text;
        EXPECT_TRUE(hash.text.ends_with("='")) << hash.text;
        ++seen[hash.text];
    }
    // The three names of the workspace script, then feedback.js and analytics.js.
    std::multiset<int> counts;
    for (const auto& [text, count] : seen) {
        counts.insert(count);
    }
    EXPECT_EQ(counts, (std::multiset<int>{1, 1, 3}));
    EXPECT_TRUE(mirvex_pages::page_set().page_script_hashes.entries.empty());
}

} // namespace

#pragma once
// The asset provider over a packed page set. It holds the record and nothing else: no cache,
// no copy of the tables, and nothing is decoded until a look-up hits.
#include "assets/asset_provider.hpp"
#include "assets/page_set.hpp"

namespace velum {

class EmbeddedAssets final : public AssetProvider {
public:
    explicit EmbeddedAssets(assets::PageSet pages) noexcept : pages_(pages) {}

    void setup() override {}
    std::optional<assets::Bytes> get(std::string_view key) const noexcept override;
    std::span<const assets::PageSetEntry> entries() const noexcept override {
        return pages_.files.entries;
    }
    std::vector<assets::ScriptHash> script_hashes(std::string_view page_path) const override;

private:
    assets::PageSet pages_;
};

} // namespace velum

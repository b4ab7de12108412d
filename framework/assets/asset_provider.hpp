#pragma once
// What the framework asks of an application's assets. The context keeps one provider for the
// life of the program and the local content scheme reads it from several threads at once, so
// every operation after set-up must be safe to call concurrently.
#include "assets/bytes.hpp"
#include "assets/page_set.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velum {

class AssetProvider {
public:
    virtual ~AssetProvider() = default;

    // Called once while the application is built, before any look-up.
    virtual void setup() = 0;
    // The decoded content stored under exactly `key`, or none.
    virtual std::optional<assets::Bytes> get(std::string_view key) const = 0;
    // Every (path, stored bytes) pair; the bytes are as stored, not decoded.
    virtual std::span<const assets::PageSetEntry> entries() const noexcept = 0;
    // The hashes that a content security policy for `page_path` would name.
    virtual std::vector<assets::ScriptHash> script_hashes(std::string_view page_path) const = 0;
};

} // namespace velum

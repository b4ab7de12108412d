#pragma once
// One Brotli stream per distinct content, with a 22-bit window. Streams are kept in a cache
// folder under the content's digest, so repacking after a change encodes only what changed.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pack_pages {

inline constexpr int window_bits = 22;
inline constexpr int text_quality = 11;
// Images and videos are compressed already: the highest quality would cost minutes per file
// and gain a few bytes.
inline constexpr int media_quality = 5;

// The quality for `content`: text_quality for valid UTF-8 (pages, scripts, styles, SVG, JSON),
// media_quality for everything else.
int quality_for(std::string_view content);

std::expected<std::string, std::string> compress(std::string_view content, int quality);

// compress(), remembered in `cache` under the digest and the quality.
std::expected<std::string, std::string> compress_cached(std::string_view content,
                                                        std::string_view digest, int quality,
                                                        const std::filesystem::path& cache);

} // namespace pack_pages

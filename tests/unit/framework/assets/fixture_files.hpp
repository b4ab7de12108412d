#pragma once
// The fixture page folder, read straight from the source tree to compare with what the packed
// set decodes to.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace asset_test {

inline std::filesystem::path fixture_folder() {
    return std::filesystem::path(SOURCE_DIR) / "tests/unit/framework/assets/fixture";
}

// The content of the fixture file at page-set path `path` ("/index.html").
inline std::string fixture_file(std::string_view path) {
    std::ifstream in(fixture_folder() / std::filesystem::path(path).relative_path(),
                     std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

} // namespace asset_test

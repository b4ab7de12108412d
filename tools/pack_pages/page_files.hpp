#pragma once
// The files of a page folder, as the page set will name them.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace pack_pages {

struct PageFile {
    // Absolute within the page set: "/" + the path relative to the folder, "/" as separator.
    std::string path;
    std::string content;
};

// Every regular file under `folder`, sorted by path so that builds are reproducible.
std::expected<std::vector<PageFile>, std::string>
read_page_files(const std::filesystem::path& folder);

} // namespace pack_pages

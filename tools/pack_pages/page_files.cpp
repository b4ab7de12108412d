/*
 * Collects a page folder's files. It walks the folder recursively, reads each regular file whole
 * in binary mode, and names it by its "/"-rooted relative path with "/" separators. The list is
 * then sorted by that path. The first file that cannot be opened or read ends the walk with its
 * message.
 */
#include "page_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pack_pages {

namespace {

std::expected<std::string, std::string> read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::unexpected("cannot open " + file.string());
    }
    std::ostringstream content;
    content << in.rdbuf();
    // An empty file still yields an empty string; only a stream error on the input counts as
    // failure.
    if (in.bad()) {
        return std::unexpected("cannot read " + file.string());
    }
    return std::move(content).str();
}

} // namespace

std::expected<std::vector<PageFile>, std::string>
read_page_files(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, error);
    if (error) {
        return std::unexpected("cannot read folder " + folder.string() + ": " + error.message());
    }
    std::vector<PageFile> files;
    for (const auto& item : walk) {
        if (!item.is_regular_file()) {
            continue;
        }
        auto content = read_file(item.path());
        if (!content) {
            return std::unexpected(content.error());
        }
        // For example, folder "pages" and file "pages/css/site.css" give "/css/site.css".
        files.push_back(
            {"/" + item.path().lexically_relative(folder).generic_string(), std::move(*content)});
    }
    std::ranges::sort(files, {}, &PageFile::path);
    return files;
}

} // namespace pack_pages

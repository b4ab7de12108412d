#pragma once
// Whole-file reading and writing of the small text files that registration touches.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velum::deep_link {

std::expected<std::string, std::error_code> read_text_file(const std::filesystem::path& path);

// Creates or truncates the file (permissions 0666 before the umask) and writes content.
std::expected<void, std::error_code> write_text_file(const std::filesystem::path& path,
                                                     std::string_view content);

} // namespace velum::deep_link

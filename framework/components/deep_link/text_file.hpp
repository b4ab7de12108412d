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

// Writes content to a new file in path's folder, flushes it to the disk and renames it over path,
// so that a process killed at any moment leaves path with its old content or the new one whole.
// The new file has permissions 0666 before the umask, also when it replaces a file that had
// others. A failure leaves path as it was and no new file behind.
std::expected<void, std::error_code> replace_text_file(const std::filesystem::path& path,
                                                       std::string_view content);

} // namespace velum::deep_link

#include "components/deep_link/text_file.hpp"

#include "components/deep_link/file_descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velum::deep_link {
namespace {

std::error_code last_os_error() {
    return {errno, std::system_category()};
}

} // namespace

std::expected<std::string, std::error_code> read_text_file(const std::filesystem::path& path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return std::unexpected(last_os_error());
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const auto count = ::read(file.get(), buffer, sizeof buffer);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return content;
        } else if (errno != EINTR) {
            return std::unexpected(last_os_error());
        }
    }
}

std::expected<void, std::error_code> write_text_file(const std::filesystem::path& path,
                                                     std::string_view content) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file) {
        return std::unexpected(last_os_error());
    }
    while (!content.empty()) {
        const auto count = ::write(file.get(), content.data(), content.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::unexpected(last_os_error());
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    // A failed close can be the first report of a failed write.
    if (!file.close()) {
        return std::unexpected(last_os_error());
    }
    return {};
}

} // namespace velum::deep_link

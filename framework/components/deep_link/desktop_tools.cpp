#include "components/deep_link/desktop_tools.hpp"

#include "app/child_process.hpp"
#include "components/deep_link/file_descriptor.hpp"

#include <cerrno>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace velum::deep_link {
namespace {

std::error_code os_error(int number) {
    return {number, std::system_category()};
}

std::string read_to_end(const FileDescriptor& source) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const auto count = ::read(source.get(), buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return text;
        }
    }
}

} // namespace

std::expected<void, std::error_code> run_tool(std::string_view tool,
                                              std::span<const std::string> args) {
    auto child = ChildProcess::start(tool, args);
    if (!child) {
        return std::unexpected(os_error(child.error().code));
    }
    // Neither the tool's exit status nor a failure to wait for it makes the run fail.
    std::ignore = std::move(*child).wait();
    return {};
}

std::expected<std::string, std::error_code> run_tool_for_output(std::string_view tool,
                                                                std::span<const std::string> args) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::unexpected(os_error(errno));
    }
    FileDescriptor read_end(ends[0]);
    FileDescriptor write_end(ends[1]);
    auto child = ChildProcess::start(tool, args, write_end.get());
    // Only the child may keep the write end open, so that reading ends when the child does.
    write_end.reset();
    if (!child) {
        return std::unexpected(os_error(child.error().code));
    }
    std::string output = read_to_end(read_end);
    std::ignore = std::move(*child).wait();
    return output;
}

} // namespace velum::deep_link

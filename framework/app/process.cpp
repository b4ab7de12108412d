#include "app/process.hpp"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velum {
namespace {

// Closes the file when the read is done.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const char* path) noexcept : file_(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (file_ >= 0) {
            ::close(file_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int get() const noexcept { return file_; }

private:
    int file_;
};

// The whole file, or what could be read of it before an error. Plain reads rather than a file
// stream: a second launch reads this before it hands over, and its first file stream would cost
// it more than the rest of the hand-over's preparation.
std::string read_whole(const char* path) {
    const ReadOnlyFile file(path);
    std::string content;
    if (file.get() < 0) {
        return content;
    }
    std::array<char, 4096> chunk{};
    for (;;) {
        const auto count = ::read(file.get(), chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return content;
        }
        content.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

} // namespace

std::vector<std::string> process_arguments() {
    // The kernel keeps the arguments as one block of NUL-terminated texts.
    const std::string block = read_whole("/proc/self/cmdline");
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\0', start);
        if (end == std::string::npos) {
            end = block.size();
        }
        arguments.emplace_back(block, start, end - start);
        start = end + 1;
    }
    return arguments;
}

} // namespace velum

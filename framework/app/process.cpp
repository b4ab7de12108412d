#include "app/process.hpp"

#include <fstream>
#include <iterator>

namespace velum {

std::vector<std::string> process_arguments() {
    // The kernel keeps the arguments as one block of NUL-terminated texts.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string block{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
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

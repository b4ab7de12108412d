// make_noise <file> <bytes>: writes incompressible bytes (a fixed xorshift sequence, so every
// build makes the same file) for the asset benchmark's page set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_noise <file> <bytes>\n", stderr);
        return 2;
    }
    const std::filesystem::path file(argv[1]);
    const auto size = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    std::filesystem::create_directories(file.parent_path());
    std::vector<char> bytes(size);
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    for (auto& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state >> 56);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}

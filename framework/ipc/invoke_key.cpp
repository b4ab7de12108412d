/*
 * Makes the run's invoke key from the system random source, and compares received keys with it.
 */
#include "ipc/invoke_key.hpp"

#include "app/fatal.hpp"
#include "app/os_error.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <sys/random.h>

namespace velum {

std::string make_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may fill fewer bytes than asked, so the loop goes on until all 16 are filled;
        // EINTR only retries.
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            fatal("failed to make the invoke key: " + describe(OsError{errno}));
        }
        filled += static_cast<std::size_t>(got);
    }
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string key;
    for (const std::uint8_t byte : bytes) {
        // High nibble first: the byte 0x3a gives "3a".
        key += digits[byte >> 4];
        key += digits[byte & 0x0f];
    }
    return key;
}

bool invoke_key_matches(std::string_view run_key, std::string_view received) noexcept {
    if (run_key.size() != received.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < run_key.size(); ++i) {
        // OR-ing every XOR gathers any difference with no early exit, so the time depends only on
        // the length.
        difference |= static_cast<unsigned char>(run_key[i] ^ received[i]);
    }
    return difference == 0;
}

} // namespace velum

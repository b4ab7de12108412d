#pragma once
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace velum::deep_link {

// The value of an environment variable of this process, or nothing when it is unset.
inline std::optional<std::string_view> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string_view>{value} : std::nullopt;
}

// Text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

} // namespace velum::deep_link

// Pairs written by the urlencoded serializer read back as the same pairs, and reading any input
// yields valid UTF-8 that survives another round.
#include "url/form.hpp"
#include "url/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The input as a query: every decoded text is valid UTF-8, and writing and reading the
    // pairs again changes nothing.
    const std::vector<velum::url::FormPair> read = velum::url::parse_form(input);
    for (const auto& pair : read) {
        if (!velum::url::is_valid_utf8(pair.name) || !velum::url::is_valid_utf8(pair.value)) {
            __builtin_trap();
        }
    }
    if (velum::url::parse_form(velum::url::serialize_form(read)) != read) {
        __builtin_trap();
    }

    // The input as names and values separated by NUL bytes: any valid UTF-8 text, "&", "=",
    // "+" and "%" included, comes back unchanged.
    std::vector<velum::url::FormPair> pairs;
    std::string_view rest = input;
    while (!rest.empty()) {
        const auto name_end = rest.find('\0');
        const std::string_view name = rest.substr(0, name_end);
        rest = name_end == std::string_view::npos ? std::string_view{} : rest.substr(name_end + 1);
        const auto value_end = rest.find('\0');
        const std::string_view value = rest.substr(0, value_end);
        rest =
            value_end == std::string_view::npos ? std::string_view{} : rest.substr(value_end + 1);
        if (velum::url::is_valid_utf8(name) && velum::url::is_valid_utf8(value)) {
            pairs.push_back({std::string{name}, std::string{value}});
        }
    }
    if (velum::url::parse_form(velum::url::serialize_form(pairs)) != pairs) {
        __builtin_trap();
    }
    return 0;
}

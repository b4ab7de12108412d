#pragma once
// Reading a page command's arguments from its JSON body. Every failure reads
// "invalid args `<key>` for command `<command>`: " followed by what was wrong, the form that pages
// have always been shown by velum's argument reading.
#include "app/invoke.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::arguments {

template <class T> using Read = std::expected<T, std::string>;

Read<std::string> string(const Invoke& request, std::string_view key);
Read<std::vector<std::string>> strings(const Invoke& request, std::string_view key);
Read<double> number(const Invoke& request, std::string_view key);
// A whole number from 0 to `max`.
Read<std::uint64_t> unsigned_integer(const Invoke& request, std::string_view key,
                                     std::uint64_t max);

// Absent keys and null read as nothing.
Read<std::optional<std::string>> optional_string(const Invoke& request, std::string_view key);

// How a JSON value is named in a wrong-type text: "integer `1`", "floating point `1.5`",
// "sequence", ...
std::string found_kind(const nlohmann::json& value);

} // namespace velum::arguments

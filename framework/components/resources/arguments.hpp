#pragma once
// Reading a page command's JSON arguments, each failure a text that names the argument.
#include "app/invoke.hpp"
#include "components/resources/resource_table.hpp"

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::resources {

template <class T> using Read = std::expected<T, std::string>;

// The arguments object; a raw byte payload or any other JSON value is refused.
Read<const nlohmann::json*> arguments_of(const InvokeBody& body);

// A present, non-null member; nullptr when it is missing or null.
const nlohmann::json* member(const nlohmann::json& args, std::string_view name);

Read<std::uint32_t> read_u32(const nlohmann::json& args, std::string_view name);
Read<ResourceId> read_rid(const nlohmann::json& args, std::string_view name = "rid");
Read<bool> read_bool(const nlohmann::json& args, std::string_view name);
Read<std::string> read_string(const nlohmann::json& args, std::string_view name);
// An array of numbers 0 to 255.
Read<std::vector<std::uint8_t>> read_bytes(const nlohmann::json& args, std::string_view name);

// The same for a value on its own, `name` naming it in the text.
Read<std::uint32_t> as_u32(const nlohmann::json& value, std::string_view name);
Read<std::vector<std::uint8_t>> as_bytes(const nlohmann::json& value, std::string_view name);

std::string missing_text(std::string_view name);

} // namespace velum::resources

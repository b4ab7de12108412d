/*
 * Reads typed values out of a command's JSON arguments, each reader returning the value or a text
 * naming the argument. arguments_of first checks that the body is a JSON object. The read_
 * functions then look a member up through member, report it as missing when it is absent or null,
 * and otherwise convert it with the matching as_ function or lambda.
 */
#include "components/resources/arguments.hpp"

#include <limits>

namespace velum::resources {
namespace {

std::string invalid_text(std::string_view name, std::string_view must) {
    return "argument " + std::string(name) + " must be " + std::string(must);
}

// Shared by every read_ function. A null member counts as missing, so a caller sees the missing
// text rather than the conversion's invalid text.
template <class T, class F>
Read<T> read_member(const nlohmann::json& args, std::string_view name, F convert) {
    const auto* value = member(args, name);
    if (value == nullptr) {
        return std::unexpected(missing_text(name));
    }
    return convert(*value, name);
}

} // namespace

std::string missing_text(std::string_view name) {
    return "missing argument " + std::string(name);
}

Read<const nlohmann::json*> arguments_of(const InvokeBody& body) {
    // get_if gives nullptr when the body holds something other than JSON, so that case and a
    // non-object JSON value share one failure.
    const auto* json = std::get_if<nlohmann::json>(&body);
    if (json == nullptr || !json->is_object()) {
        return std::unexpected(std::string("arguments must be a JSON object"));
    }
    return json;
}

const nlohmann::json* member(const nlohmann::json& args, std::string_view name) {
    const auto found = args.find(name);
    if (found == args.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

// Accepts only integers from 0 up to the uint32 maximum; 3.0, -1 or a larger number fail. The sign
// test runs before the uint64 read, so a negative value is never read as a huge unsigned one.
Read<std::uint32_t> as_u32(const nlohmann::json& value, std::string_view name) {
    // Integers that JSON text gives as unsigned may also come in signed when made in C++.
    if (value.is_number_integer() &&
        (value.is_number_unsigned() || value.get<std::int64_t>() >= 0) &&
        value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(value.get<std::uint64_t>());
    }
    return std::unexpected(invalid_text(name, "an unsigned 32-bit integer"));
}

Read<std::vector<std::uint8_t>> as_bytes(const nlohmann::json& value, std::string_view name) {
    if (!value.is_array()) {
        return std::unexpected(invalid_text(name, "an array of bytes"));
    }
    std::vector<std::uint8_t> bytes;
    // Each element must pass as_u32 and be at most 255. The first bad element, as in [1, 256] or
    // [1, "x"], fails the whole array with one text.
    bytes.reserve(value.size());
    for (const auto& element : value) {
        const auto byte = as_u32(element, name);
        if (!byte || *byte > 255) {
            return std::unexpected(invalid_text(name, "an array of bytes"));
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return bytes;
}

Read<std::uint32_t> read_u32(const nlohmann::json& args, std::string_view name) {
    return read_member<std::uint32_t>(args, name, as_u32);
}

// ResourceId is std::uint32_t, so the u32 reading is returned as it is.
Read<ResourceId> read_rid(const nlohmann::json& args, std::string_view name) {
    return read_u32(args, name);
}

Read<bool> read_bool(const nlohmann::json& args, std::string_view name) {
    // Building an explicit Read<bool> gives both branches of the conditional one type; the
    // unexpected text converts to it.
    return read_member<bool>(args, name, [](const nlohmann::json& value, std::string_view n) {
        return value.is_boolean() ? Read<bool>(value.get<bool>())
                                  : std::unexpected(invalid_text(n, "true or false"));
    });
}

Read<std::string> read_string(const nlohmann::json& args, std::string_view name) {
    return read_member<std::string>(
        args, name, [](const nlohmann::json& value, std::string_view n) {
            return value.is_string() ? Read<std::string>(value.get<std::string>())
                                     : std::unexpected(invalid_text(n, "a string"));
        });
}

Read<std::vector<std::uint8_t>> read_bytes(const nlohmann::json& args, std::string_view name) {
    return read_member<std::vector<std::uint8_t>>(args, name, as_bytes);
}

} // namespace velum::resources

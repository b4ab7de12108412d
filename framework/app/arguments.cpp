/*
 * Reads page command arguments out of a request's JSON body, or out of an object inside it that a
 * Source names. lookup finds the object and the key. required turns an absent key into a
 * missing-key failure. typed and whole_number then check the value's kind and range. Every failure
 * text starts with prefix, and wrong_type or wrong_value names the offending value through
 * found_kind, which shows doubles through float_text. The optional readers let an absent key and a
 * JSON null both read as nothing, and hand anything else to the required reader of the same kind.
 */
#include "app/arguments.hpp"

#include <array>
#include <charconv>

namespace velum::arguments {
namespace {

using nlohmann::json;

// A double as the shortest text that reads back to it: plain up to 16 integer digits, otherwise
// with an exponent ("1e21", "1.5e-7").
std::string float_text(double value) {
    // 64 bytes is more than the longest scientific text of a double needs.
    std::array<char, 64> buffer{};
    // Shortest scientific form: one leading digit, an optional fraction and an exponent, e.g.
    // 123.45 gives "1.2345e+02" and 100.0 gives "1e+02".
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
    std::string_view text(buffer.data(), written.ptr);
    std::string out;
    if (text.starts_with('-')) {
        out += '-';
        text.remove_prefix(1);
    }
    // Every finite value printed in scientific form holds an 'e'.
    const auto e = text.find('e');
    std::string digits(text.substr(0, e));
    // Only the significant digits remain: "1.2345" becomes "12345".
    std::erase(digits, '.');
    int exponent = 0;
    std::string_view power = text.substr(e + 1);
    // from_chars takes no leading '+', so "+02" is cut to "02" before it is read.
    if (power.starts_with('+')) {
        power.remove_prefix(1);
    }
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    const int length = static_cast<int>(digits.size());
    // The position of the decimal point after the first digit's place.
    const int point = exponent + 1;
    // A whole value: for 100.0, digits "1" and point 3 give "1" + "00" + ".0" = "100.0"; zero,
    // "0e+00", gives "0.0".
    if (point >= length && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits.front();
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(point - 1);
    }
    return out;
}

// Forms "invalid args `key` for command `name`: ", which starts every failure text.
std::string prefix(const Source& from, std::string_view key) {
    return "invalid args `" + std::string(key) + "` for command `" + from.request().command + "`: ";
}

// The value under `key`; nullptr when the object holds none.
Read<const json*> lookup(const Source& from, std::string_view key) {
    // No object of its own means the Source is the request itself, so the key is looked for in the
    // body, which may hold bytes instead of JSON.
    const json* object = from.object();
    if (object == nullptr) {
        const Invoke& request = from.request();
        object = std::get_if<json>(&request.body);
        if (object == nullptr) {
            return std::unexpected(prefix(from, key) + "command " + request.command +
                                   " expected a value for key " + std::string(key) +
                                   " but the IPC call used a bytes payload");
        }
    }
    // A body that is not an object holds no keys, so every key reads as absent rather than
    // failing.
    if (!object->is_object()) {
        return nullptr;
    }
    const auto found = object->find(key);
    // The pointer refers into the request's own JSON and stays valid only as long as that request
    // does.
    return found == object->end() ? nullptr : &*found;
}

// Only an absent key fails here. A key present with a JSON null comes back as a non-null pointer,
// so a typed reader reports it as the wrong type "null".
Read<const json*> required(const Source& from, std::string_view key) {
    auto found = lookup(from, key);
    if (found && *found == nullptr) {
        const std::string& command = from.request().command;
        return std::unexpected(prefix(from, key) + "command " + command + " missing required key " +
                               std::string(key));
    }
    return found;
}

// A whole number from `min` to `max`.
Read<std::uint64_t> whole_number(const Source& from, std::string_view key, const json& value,
                                 std::uint64_t min, std::uint64_t max) {
    // The range goes into the text, e.g. "an integer from 0 to 255" for a byte.
    const std::string expected =
        "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    // A float such as 1.0 is a wrong type here, even when it is whole.
    if (!value.is_number_integer()) {
        return std::unexpected(wrong_type(from, key, value, expected));
    }
    // A JSON value made in C++ from a non-negative int is signed; one read from a page is not.
    const bool negative = !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
    // A negative value, e.g. -1 from a page, or one past `max` is the right type with the wrong
    // value, so it gets wrong_value.
    if (!negative && value.get<std::uint64_t>() >= min && value.get<std::uint64_t>() <= max) {
        return value.get<std::uint64_t>();
    }
    return std::unexpected(wrong_value(from, key, value, expected));
}

// Reads a required value of the kind that `test` accepts as `T`.
template <class T, class Test>
Read<T> typed(const Source& from, std::string_view key, Test test, std::string_view expected) {
    const auto found = required(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!test(**found)) {
        return std::unexpected(wrong_type(from, key, **found, expected));
    }
    return (*found)->get<T>();
}

} // namespace

// Gives the text for a value of the wrong kind, e.g. "invalid type: string "x", expected a
// boolean".
std::string wrong_type(const Source& from, std::string_view key, const json& found,
                       std::string_view expected) {
    return prefix(from, key) + "invalid type: " + found_kind(found) + ", expected " +
           std::string(expected);
}

// Gives the text for a value of the right kind out of range, e.g. "invalid value: integer `256`,
// expected an integer from 0 to 255".
std::string wrong_value(const Source& from, std::string_view key, const json& found,
                        std::string_view expected) {
    return prefix(from, key) + "invalid value: " + found_kind(found) + ", expected " +
           std::string(expected);
}

// Strings keep their JSON quotes from dump, numbers sit in backticks, and kinds without a case of
// their own, such as binary, read as "value".
std::string found_kind(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
        return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string:
        return "string " + value.dump();
    case json::value_t::array:
        return "sequence";
    case json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

// Same as required: a JSON null comes back as a pointer to that null, not as nullptr.
Read<const json*> value(const Source& from, std::string_view key) {
    return required(from, key);
}

// A present JSON null collapses to nullptr, the same as an absent key; a bytes payload is still a
// failure.
Read<const json*> optional_value(const Source& from, std::string_view key) {
    const auto found = lookup(from, key);
    if (found && *found != nullptr && (*found)->is_null()) {
        return nullptr;
    }
    return found;
}

Read<std::string> string(const Source& from, std::string_view key) {
    return typed<std::string>(
        from, key, [](const json& v) { return v.is_string(); }, "a string");
}

Read<bool> boolean(const Source& from, std::string_view key) {
    return typed<bool>(
        from, key, [](const json& v) { return v.is_boolean(); }, "a boolean");
}

Read<double> number(const Source& from, std::string_view key) {
    return typed<double>(
        from, key, [](const json& v) { return v.is_number(); }, "a number");
}

// Once presence is known, string looks the key up again and does the type check.
Read<std::optional<std::string>> optional_string(const Source& from, std::string_view key) {
    const auto found = optional_value(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (*found == nullptr) {
        return std::nullopt;
    }
    return string(from, key);
}

// A present value that is not a boolean fails with boolean's wrong-type text.
Read<std::optional<bool>> optional_boolean(const Source& from, std::string_view key) {
    const auto found = optional_value(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (*found == nullptr) {
        return std::nullopt;
    }
    const auto read = boolean(from, key);
    if (!read) {
        return std::unexpected(read.error());
    }
    return *read;
}

// An empty array gives an empty list. The first item that is not a string fails with that item's
// own kind named, expecting "a string".
Read<std::vector<std::string>> strings(const Source& from, std::string_view key) {
    const auto found = required(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!(*found)->is_array()) {
        return std::unexpected(wrong_type(from, key, **found, "a sequence of strings"));
    }
    std::vector<std::string> texts;
    for (const auto& item : **found) {
        if (!item.is_string()) {
            return std::unexpected(wrong_type(from, key, item, "a string"));
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// Each item goes through whole_number, so 256 or -1 fails as a wrong value and 1.5 as a wrong
// type.
Read<std::vector<std::uint8_t>> bytes(const Source& from, std::string_view key) {
    const auto found = required(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!(*found)->is_array()) {
        return std::unexpected(wrong_type(from, key, **found, "a sequence of bytes"));
    }
    std::vector<std::uint8_t> read;
    read.reserve((*found)->size());
    for (const auto& item : **found) {
        const auto byte = whole_number(from, key, item, 0, UINT8_MAX);
        if (!byte) {
            return std::unexpected(byte.error());
        }
        read.push_back(static_cast<std::uint8_t>(*byte));
    }
    return read;
}

Read<std::uint64_t> unsigned_integer(const Source& from, std::string_view key, std::uint64_t max) {
    const auto found = required(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    return whole_number(from, key, **found, 0, max);
}

// 0 is rejected, so every callback read is from 1 up and fits the 32-bit cast below.
Read<CallbackId> callback(const Source& from, std::string_view key) {
    const auto found = required(from, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    const auto id = whole_number(from, key, **found, 1, UINT32_MAX);
    if (!id) {
        return std::unexpected(id.error());
    }
    return static_cast<CallbackId>(*id);
}

} // namespace velum::arguments

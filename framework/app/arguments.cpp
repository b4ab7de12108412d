#include "app/arguments.hpp"

#include <array>
#include <charconv>

namespace velum::arguments {
namespace {

using nlohmann::json;

// A double as the shortest text that reads back to it: plain up to 16 integer digits, otherwise
// with an exponent ("1e21", "1.5e-7").
std::string float_text(double value) {
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific);
    std::string_view text(buffer.data(), written.ptr);
    std::string out;
    if (text.starts_with('-')) {
        out += '-';
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    std::string digits(text.substr(0, e));
    std::erase(digits, '.');
    int exponent = 0;
    std::string_view power = text.substr(e + 1);
    if (power.starts_with('+')) {
        power.remove_prefix(1);
    }
    std::from_chars(power.data(), power.data() + power.size(), exponent);
    const int length = static_cast<int>(digits.size());
    // The position of the decimal point after the first digit's place.
    const int point = exponent + 1;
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

std::string prefix(const Invoke& request, std::string_view key) {
    return "invalid args `" + std::string(key) + "` for command `" + request.command + "`: ";
}

std::string wrong_type(const Invoke& request, std::string_view key, const json& found,
                       std::string_view expected) {
    return prefix(request, key) + "invalid type: " + found_kind(found) + ", expected " +
           std::string(expected);
}

// The value under `key`; nullptr when the body is a JSON value without it.
Read<const json*> lookup(const Invoke& request, std::string_view key) {
    const auto* body = std::get_if<json>(&request.body);
    if (body == nullptr) {
        return std::unexpected(prefix(request, key) + "command " + request.command +
                               " expected a value for key " + std::string(key) +
                               " but the IPC call used a bytes payload");
    }
    if (!body->is_object()) {
        return nullptr;
    }
    const auto found = body->find(key);
    return found == body->end() ? nullptr : &*found;
}

Read<const json*> required(const Invoke& request, std::string_view key) {
    auto found = lookup(request, key);
    if (found && *found == nullptr) {
        return std::unexpected(prefix(request, key) + "command " + request.command +
                               " missing required key " + std::string(key));
    }
    return found;
}

} // namespace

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

Read<std::string> string(const Invoke& request, std::string_view key) {
    const auto found = required(request, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!(*found)->is_string()) {
        return std::unexpected(wrong_type(request, key, **found, "a string"));
    }
    return (*found)->get<std::string>();
}

Read<std::optional<std::string>> optional_string(const Invoke& request, std::string_view key) {
    const auto found = lookup(request, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (*found == nullptr || (*found)->is_null()) {
        return std::nullopt;
    }
    if (!(*found)->is_string()) {
        return std::unexpected(wrong_type(request, key, **found, "a string"));
    }
    return (*found)->get<std::string>();
}

Read<std::vector<std::string>> strings(const Invoke& request, std::string_view key) {
    const auto found = required(request, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!(*found)->is_array()) {
        return std::unexpected(wrong_type(request, key, **found, "a sequence of strings"));
    }
    std::vector<std::string> texts;
    for (const auto& item : **found) {
        if (!item.is_string()) {
            return std::unexpected(wrong_type(request, key, item, "a string"));
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

Read<double> number(const Invoke& request, std::string_view key) {
    const auto found = required(request, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!(*found)->is_number()) {
        return std::unexpected(wrong_type(request, key, **found, "a number"));
    }
    return (*found)->get<double>();
}

Read<std::uint64_t> unsigned_integer(const Invoke& request, std::string_view key,
                                     std::uint64_t max) {
    const auto found = required(request, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    const json& value = **found;
    const std::string expected = "an integer from 0 to " + std::to_string(max);
    if (!value.is_number_integer()) {
        return std::unexpected(wrong_type(request, key, value, expected));
    }
    // A JSON value made in C++ from a non-negative int is signed; one read from a page is not.
    const bool negative = !value.is_number_unsigned() && value.get<std::int64_t>() < 0;
    if (!negative && value.get<std::uint64_t>() <= max) {
        return value.get<std::uint64_t>();
    }
    return std::unexpected(prefix(request, key) + "invalid value: " + found_kind(value) +
                           ", expected " + expected);
}

} // namespace velum::arguments

#pragma once
// Reading a page command's arguments from its JSON body. Every failure reads
// "invalid args `<key>` for command `<command>`: " followed by what was wrong, the form that pages
// have always been shown by velum's argument reading.
#include "app/invoke.hpp"
#include "app/page_delivery.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velum::arguments {

template <class T> using Read = std::expected<T, std::string>;

// Where arguments are read from: the request's body, or an object inside it (the options of a
// menu item), whose keys are named in failure texts as the body's own are. A body that is not a
// JSON object holds no keys.
class Source {
public:
    // Implicit, so that a request reads as its own body.
    Source(const Invoke& request) noexcept : request_(&request) {} // NOLINT(*-explicit-*)

    Source in(const nlohmann::json& object) const noexcept { return {*request_, &object}; }

    const Invoke& request() const noexcept { return *request_; }
    // Nothing: the request's body.
    const nlohmann::json* object() const noexcept { return object_; }

private:
    Source(const Invoke& request, const nlohmann::json* object) noexcept
        : request_(&request), object_(object) {}

    const Invoke* request_;
    const nlohmann::json* object_ = nullptr;
};

Read<std::string> string(const Source& from, std::string_view key);
Read<std::vector<std::string>> strings(const Source& from, std::string_view key);
Read<double> number(const Source& from, std::string_view key);
Read<bool> boolean(const Source& from, std::string_view key);
// A whole number from 0 to `max`.
Read<std::uint64_t> unsigned_integer(const Source& from, std::string_view key, std::uint64_t max);
// A sequence of whole numbers from 0 to 255.
Read<std::vector<std::uint8_t>> bytes(const Source& from, std::string_view key);
// A callback or channel that the page made: a whole number from 1 to 2^32 - 1.
Read<CallbackId> callback(const Source& from, std::string_view key);
// The value itself, for arguments of a shape of their own.
Read<const nlohmann::json*> value(const Source& from, std::string_view key);

// Absent keys and null read as nothing.
Read<std::optional<std::string>> optional_string(const Source& from, std::string_view key);
Read<std::optional<bool>> optional_boolean(const Source& from, std::string_view key);
// nullptr for nothing.
Read<const nlohmann::json*> optional_value(const Source& from, std::string_view key);

// The failure of an argument of a shape of its own: `found` under `key` is not `expected`.
std::string wrong_type(const Source& from, std::string_view key, const nlohmann::json& found,
                       std::string_view expected);
std::string wrong_value(const Source& from, std::string_view key, const nlohmann::json& found,
                        std::string_view expected);

// How a JSON value is named in a wrong-type text: "integer `1`", "floating point `1.5`",
// "sequence", ...
std::string found_kind(const nlohmann::json& value);

} // namespace velum::arguments

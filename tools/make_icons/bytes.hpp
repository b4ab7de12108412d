/*
 * Helpers that append integers to a byte buffer at a fixed width and byte order, plus raw tags and
 * byte runs. Nothing is added besides the bytes themselves: no terminator and no length prefix.
 */
#pragma once
// Appending fixed-width integers to a byte buffer, in the byte order that a container names.
#include <cstdint>
#include <string_view>
#include <vector>

namespace make_icons {

using Bytes = std::vector<std::uint8_t>;

// Only the low 16 bits are written, low byte first; higher bits of value are dropped.
inline void put_le16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// Writes the low half first, so 0x11223344 becomes 44 33 22 11.
inline void put_le32(Bytes& out, std::uint32_t value) {
    put_le16(out, value & 0xffff);
    put_le16(out, value >> 16);
}

// Writes the high byte first, so 0x11223344 becomes 11 22 33 44.
inline void put_be32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
    }
}

inline void put_tag(Bytes& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

inline void put_bytes(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace make_icons

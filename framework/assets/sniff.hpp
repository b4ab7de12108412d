#pragma once
// Content-type sniffing by leading signatures, after the WHATWG MIME Sniffing Standard
// (https://mimesniff.spec.whatwg.org/) with a wider binary table. Binary signatures (executables,
// images, video, audio, fonts, office documents, archives) are tried before the text ones; the
// first match wins. Pure, no GLib; reads nothing past the end of `body`.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace velum::assets {

std::optional<std::string_view> sniff(std::span<const std::uint8_t> body) noexcept;

} // namespace velum::assets

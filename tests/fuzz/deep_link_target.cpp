// Any text handed to the deep-link handling either leads nowhere or to a page of the web service
// whose query starts with the desktop surface, and the target reads back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/deep_link_target.hpp"

namespace {

constexpr std::string_view BASE = "https://mirvex.app/?surface=desktop";

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto target = mirvex::deep_link_target(text, BASE);
    if (!target) {
        return 0;
    }
    const auto link = velum::url::parse(text);
    require(link && link->scheme() == "mirvex");
    require(target->href().starts_with("https://mirvex.app/"));
    require(target->query().value_or("").starts_with("surface=desktop"));
    require(!target->fragment().has_value());
    const auto again = velum::url::parse(target->href());
    require(again && again->href() == target->href());
    return 0;
}

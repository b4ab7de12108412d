// Any new-link event payload is read whole or not at all: what is read is a JSON array of as
// many strings, each a URL that reads back as itself.
#include "src/deep_link_payload.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    const auto links = mirvex::read_new_url_payload(payload);
    if (!links) {
        return 0;
    }
    const auto json = nlohmann::json::parse(payload, nullptr, false);
    require(json.is_array() && json.size() == links->size());
    for (const auto& link : *links) {
        const auto again = velum::url::parse(link.href());
        require(again && again->href() == link.href());
    }
    return 0;
}

// The INI reader must survive any input, and for every text it accepts, writing the document and
// reading it again must give the same document (and the same text when written once more).
#include "components/deep_link/ini.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ini = velum::deep_link::ini;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = ini::read(text);
    if (!document) {
        return 0;
    }
    const auto written = ini::write(*document);
    const auto again = ini::read(written);
    if (!again || *again != *document || ini::write(*again) != written) {
        __builtin_trap();
    }
    return 0;
}

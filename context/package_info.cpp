#include "context/package_info.hpp"

#include "app/fatal.hpp"
#include "context/build_settings.hpp"
#include "context/config_record.hpp"
#include "context/test_fault.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace mirvex {
namespace {

// "mirvex desktop shell for " + APP_HOST, kept in static data.
constexpr auto description_text() {
    constexpr std::string_view prefix = "mirvex desktop shell for ";
    std::array<char, prefix.size() + APP_HOST.size()> text{};
    std::ranges::copy(prefix, text.begin());
    std::ranges::copy(APP_HOST, text.begin() + prefix.size());
    return text;
}
constexpr auto DESCRIPTION = description_text();

// In the test build, the fault "version" makes this conversion fail.
std::string_view version_text() {
    return test_fault("version") ? std::string_view("0.1") : VERSION;
}

} // namespace

velum::PackageInfo package_info(std::source_location site) {
    return velum::PackageInfo{
        .name = std::string(PRODUCT_NAME),
        .version = velum::unwrap(velum::parse_version(version_text()), site),
        .authors = AUTHORS,
        .description = std::string_view(DESCRIPTION.data(), DESCRIPTION.size()),
        .source_package_name = SOURCE_PACKAGE_NAME,
    };
}

} // namespace mirvex

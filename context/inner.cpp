#include "context/inner.hpp"

#include "context/config_record.hpp"
#include "context/package_info.hpp"

namespace mirvex {

velum::Context inner(PageSet, std::source_location site) {
    velum::Config config = config_record(site);
    velum::PackageInfo package = package_info(site);
    return velum::Context{
        .config = std::move(config),
        .assets = nullptr,
        .window_icon = std::nullopt,
        .app_icon = std::nullopt,
        .package_info = std::move(package),
        .access = nullptr,
        .global_api_scripts = std::nullopt,
    };
}

} // namespace mirvex

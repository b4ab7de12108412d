/*
 * Assembles the velum context in a fixed order: configuration, assets, package info, then the
 * permission catalogue and the resolved command access table. The catalogue and table are shared
 * through one AccessState. Each conversion of a compiled-in constant goes through unwrap with the
 * caller's site.
 */
#include "context/inner.hpp"

#include "app/fatal.hpp"
#include "context/access_table.hpp"
#include "context/build_settings.hpp"
#include "context/catalogue.hpp"
#include "context/config_record.hpp"
#include "context/global_api_scripts.hpp"
#include "context/package_info.hpp"
#include "context/test_fault.hpp"
#include "context/window_icon.hpp"
#include "ipc/acl_state.hpp"

#include <cstdint>
#include <vector>

namespace mirvex {
namespace {

// More than any address space holds: the fault build's request that no system grants.
constexpr std::size_t UNGRANTABLE_SIZE = std::size_t{1} << 62;

} // namespace

velum::Context inner(PageSet pages, std::source_location site) {
    velum::Config config = config_record(site);
    auto assets = page_set_provider(std::move(pages));
    velum::PackageInfo package = package_info(site);
    // The reservation throws, so this fault leaves inner before the catalogue and the access table
    // are built.
    if (test_fault("allocation")) {
        std::vector<std::uint8_t> ungrantable;
        ungrantable.reserve(UNGRANTABLE_SIZE);
    }
    velum::Catalogue catalogue = permission_catalogue();
    velum::ResolvedAccess resolved;
    // A failure to compile the patterns for APP_HOST is fatal here and reports site.
    resolved.allowed_commands = velum::unwrap(command_access_table(APP_HOST), site);
    auto access = std::make_shared<velum::AccessState>(std::move(catalogue), std::move(resolved));
    return velum::Context{
        .config = std::move(config),
        .assets = std::move(assets),
        .window_icon = window_icon(),
        .app_icon = std::nullopt,
        .package_info = std::move(package),
        .access = std::move(access),
        .global_api_scripts = global_api_scripts(),
    };
}

} // namespace mirvex

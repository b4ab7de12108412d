/*
 * Wraps a page set in an embedded-asset provider and returns it as a shared pointer to a const
 * provider.
 */
#include "context/page_set_provider.hpp"

#include "assets/embedded_assets.hpp"

namespace mirvex {

std::shared_ptr<const velum::AssetProvider> page_set_provider(PageSet pages) {
    return std::make_shared<const velum::EmbeddedAssets>(pages);
}

} // namespace mirvex

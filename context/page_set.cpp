/*
 * Returns a null asset provider and discards the page set it is given.
 */
#include "context/page_set.hpp"

namespace mirvex {

std::shared_ptr<const velum::AssetProvider> page_set_provider(PageSet) {
    return nullptr;
}

} // namespace mirvex

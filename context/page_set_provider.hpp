#pragma once
// The page-set record: the embedded copy of the product's web site that main moves to the
// context thread, and the asset provider that inner makes of it.
#include "app/context.hpp"
#include "assets/page_set.hpp"

#include <memory>

namespace mirvex {

// Views of the packed static tables; moving it copies no page.
using PageSet = velum::assets::PageSet;

// The asset provider over the page set, in an allocation of its own.
std::shared_ptr<const velum::AssetProvider> page_set_provider(PageSet pages);

} // namespace mirvex

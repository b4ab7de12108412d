#pragma once
// The permission catalogue: the manifests of the components that the application uses, built
// from constants. Nothing reads it to decide a request; the command access table is its
// resolved form.
#include "ipc/acl.hpp"

namespace mirvex {

velum::Catalogue permission_catalogue();

} // namespace mirvex

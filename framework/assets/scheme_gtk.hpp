#pragma once
// The local content scheme on a WebKit web context: each request is answered from the asset
// provider on a worker thread (look-up, decoding and sniffing), and the answer goes back to the
// web view on the main thread. Registration and set-up run on the main thread.
#include "assets/asset_provider.hpp"

#include <memory>
#include <string_view>
#include <webkit2/webkit2.h>

namespace velum {

// Registers "velum" on `context`, secure and CORS-enabled, answered from `provider`. The
// provider is shared read-only by the requests in flight and lives as long as the last of them.
void register_asset_scheme(WebKitWebContext* context,
                           std::shared_ptr<const AssetProvider> provider);

// Computes the window origin of `web_view` once, from the URL that it is created with; the
// answers to its requests name it in "Access-Control-Allow-Origin". A web view without one gets
// "null".
void set_asset_window_origin(WebKitWebView* web_view, std::string_view created_with);

} // namespace velum

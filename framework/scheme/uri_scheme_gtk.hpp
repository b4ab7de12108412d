#pragma once
// The glue between velum's custom URI schemes and WebKit: registering a scheme, building its
// responses, and ending each of its requests once, with a response or with an error. It knows
// nothing of what a scheme serves.
#include "app/glib_ptr.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <webkit2/webkit2.h>

namespace velum::scheme {

inline constexpr std::string_view CONTENT_TYPE_HEADER = "Content-Type";
inline constexpr std::string_view ALLOW_ORIGIN_HEADER = "Access-Control-Allow-Origin";

using BytesPtr = std::unique_ptr<GBytes, FreeWith<g_bytes_unref>>;

// The text as bytes, moved into GLib without a copy; GLib frees it when WebKit has read it.
BytesPtr bytes_of(std::string text);

struct Response {
    std::uint16_t status = 200;
    // Sent in this order. A "Content-Type" among them is the response's content type as well;
    // an "Access-Control-Allow-Origin" lets a page of that origin read the answer.
    std::vector<std::pair<std::string_view, std::string>> headers;
    // Empty when null.
    BytesPtr body;
};

// One request of a scheme, shared by its copies: whichever ends it first ends it, and every later
// end is ignored. Main thread only.
class Request {
public:
    explicit Request(WebKitURISchemeRequest* request);

    WebKitURISchemeRequest* get() const noexcept { return shared_->request.get(); }

    void respond(Response response) const;
    // Ends the request without a response: the page's load or fetch fails.
    void fail(const char* text) const noexcept;

private:
    friend struct Dispatch;

    struct Shared {
        GObjectPtr<WebKitURISchemeRequest> request;
        bool ended = false;
    };
    std::shared_ptr<Shared> shared_;
};

// Called on the main thread for each request. It ends the request, or keeps a copy that ends it
// later; a request that it neither ends nor keeps, or that it throws from, is ended with an error.
using Handler = std::function<void(const Request&)>;

// Registers `name` on `context` as a secure and CORS-enabled scheme, so that remote https pages
// may reach it, with `handler` answering its requests.
void register_scheme(WebKitWebContext* context, const char* name, Handler handler);

} // namespace velum::scheme

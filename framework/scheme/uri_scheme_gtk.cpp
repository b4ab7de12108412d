/*
 * Wraps each WebKit request of a custom scheme in a Request whose copies share one Shared record,
 * so that respond and fail end it at most once through the ended flag. register_scheme marks the
 * scheme secure and CORS-enabled, then registers Dispatch::on_request with a Handler on the heap
 * that WebKit frees through delete_handler. on_request runs the handler, turns anything it throws
 * into fail, and fails the request if the handler kept no copy of it. bytes_of hands string bodies
 * to GLib without copying them.
 */
#include "scheme/uri_scheme_gtk.hpp"

#include <exception>
#include <gio/gio.h>
#include <libsoup/soup.h>

namespace velum::scheme {
namespace {

using HeadersPtr = std::unique_ptr<SoupMessageHeaders, FreeWith<soup_message_headers_unref>>;

// Error texts for a handler that threw something other than std::exception, and for a request
// nobody ended or kept.
constexpr const char* THROWN_TEXT = "the request failed";
constexpr const char* UNANSWERED_TEXT = "the request was not answered";

// The free function given to GBytes in bytes_of: deletes the string behind the bytes once GLib
// drops its last reference.
void delete_text(gpointer text) noexcept {
    delete static_cast<std::string*>(text);
}

// Frees the Handler that register_scheme allocated, when WebKit lets go of the scheme's user data.
void delete_handler(gpointer handler) noexcept {
    delete static_cast<Handler*>(handler);
}

} // namespace

BytesPtr bytes_of(std::string text) {
    // The string lives on the heap so its data pointer stays valid after `text` is gone;
    // delete_text frees it with the GBytes.
    auto* owned = new std::string(std::move(text));
    return BytesPtr(g_bytes_new_with_free_func(owned->data(), owned->size(), delete_text, owned));
}

Request::Request(WebKitURISchemeRequest* request)
    : shared_(std::make_shared<Shared>(make_ref(request))) {}

void Request::respond(Response response) const {
    if (shared_->ended) {
        return;
    }
    // A null body becomes empty bytes, so the stream and the length of 0 always exist.
    const BytesPtr body = response.body ? std::move(response.body) : bytes_of({});
    const auto length = static_cast<gint64>(g_bytes_get_size(body.get()));
    const auto stream = take_ref(g_memory_input_stream_new_from_bytes(body.get()));
    const auto answer = take_ref(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(answer.get(), response.status, nullptr);
    HeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
    for (const auto& [name, value] : response.headers) {
        const std::string header(name);
        soup_message_headers_append(headers.get(), header.c_str(), value.c_str());
        if (name == CONTENT_TYPE_HEADER) {
            webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
        }
    }
    // Released because the response takes the headers over.
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers.release());
    // Marked before WebKit is told, so any later respond or fail on a copy returns at once.
    shared_->ended = true;
    webkit_uri_scheme_request_finish_with_response(get(), answer.get());
}

void Request::fail(const char* text) const noexcept {
    // exchange sets the flag and reports whether it was already set, in one step.
    if (std::exchange(shared_->ended, true)) {
        return;
    }
    const GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, text));
    webkit_uri_scheme_request_finish_error(get(), error.get());
}

// Hands each request to its scheme's handler and ends what the handler leaves behind.
struct Dispatch {
    static void on_request(WebKitURISchemeRequest* raw, gpointer handler) noexcept {
        const Request request(raw);
        try {
            (*static_cast<const Handler*>(handler))(request);
        } catch (const std::exception& error) {
            request.fail(error.what());
        } catch (...) {
            request.fail(THROWN_TEXT);
        }
        // Nobody else holds the request, so nobody would ever end it.
        if (request.shared_.use_count() == 1) {
            request.fail(UNANSWERED_TEXT);
        }
    }
};

void register_scheme(WebKitWebContext* context, const char* name, Handler handler) {
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, name);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name);
    webkit_web_context_register_uri_scheme(context, name, Dispatch::on_request,
                                           new Handler(std::move(handler)), delete_handler);
}

} // namespace velum::scheme

#include "assets/scheme_gtk.hpp"

#include "app/glib_ptr.hpp"
#include "assets/asset_response.hpp"
#include "assets/request_key.hpp"
#include "assets/window_origin.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <string>

namespace velum {

namespace {

constexpr const char* window_origin_key = "velum-asset-window-origin";
constexpr std::string_view no_origin = "null";

using SharedProvider = std::shared_ptr<const AssetProvider>;

// One request on its way through the worker: what it reads there, and what it leaves for the
// main thread.
struct AssetJob {
    SharedProvider provider;
    std::string uri;
    std::string origin;
    assets::AssetResponse response;
};

struct BytesUnref {
    void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

struct HeadersUnref {
    void operator()(SoupMessageHeaders* headers) const noexcept {
        soup_message_headers_unref(headers);
    }
};
using HeadersPtr = std::unique_ptr<SoupMessageHeaders, HeadersUnref>;

std::string origin_of(WebKitWebView* web_view) {
    if (web_view != nullptr) {
        if (const auto* origin = static_cast<const std::string*>(
                g_object_get_data(G_OBJECT(web_view), window_origin_key))) {
            return *origin;
        }
    }
    return std::string(no_origin);
}

// The body moves into GLib without a copy; GLib frees it when WebKit has read it.
GObjectPtr<GInputStream> body_stream(assets::Bytes body) {
    const std::size_t size = body.size();
    std::uint8_t* data = body.release();
    BytesPtr bytes(g_bytes_new_with_free_func(data, size, std::free, data));
    return take_ref(g_memory_input_stream_new_from_bytes(bytes.get()));
}

GObjectPtr<WebKitURISchemeResponse> scheme_response(assets::AssetResponse answer) {
    const auto length = static_cast<gint64>(answer.body.size());
    const auto stream = body_stream(std::move(answer.body));
    auto response = take_ref(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
    HeadersPtr headers(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
    for (const auto& [name, value] : answer.headers) {
        const std::string header(name);
        soup_message_headers_append(headers.get(), header.c_str(), value.c_str());
        if (name == assets::content_type_header) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers.release());
    return response;
}

void delete_job(gpointer job) noexcept {
    delete static_cast<AssetJob*>(job);
}

void answer_on_worker(GTask* task, gpointer, gpointer task_data, GCancellable*) noexcept {
    auto* job = static_cast<AssetJob*>(task_data);
    job->response = assets::answer_request(*job->provider, job->uri, job->origin);
    g_task_return_boolean(task, TRUE);
}

// Back on the main thread, where WebKit takes its answers.
void finish_on_main(GObject*, GAsyncResult* result, gpointer request_ref) noexcept {
    const auto request = take_ref(static_cast<WebKitURISchemeRequest*>(request_ref));
    auto* job = static_cast<AssetJob*>(g_task_get_task_data(G_TASK(result)));
    const auto response = scheme_response(std::move(job->response));
    webkit_uri_scheme_request_finish_with_response(request.get(), response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer provider) noexcept {
    auto job = std::make_unique<AssetJob>();
    job->provider = *static_cast<const SharedProvider*>(provider);
    job->uri = webkit_uri_scheme_request_get_uri(request);
    job->origin = origin_of(webkit_uri_scheme_request_get_web_view(request));
    const auto task = take_ref(g_task_new(nullptr, nullptr, finish_on_main, g_object_ref(request)));
    g_task_set_task_data(task.get(), job.release(), delete_job);
    g_task_run_in_thread(task.get(), answer_on_worker);
}

void delete_provider(gpointer provider) noexcept {
    delete static_cast<SharedProvider*>(provider);
}

void delete_origin(gpointer origin) noexcept {
    delete static_cast<std::string*>(origin);
}

} // namespace

void register_asset_scheme(WebKitWebContext* context, SharedProvider provider) {
    const std::string scheme(assets::local_content_scheme);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request,
                                           new SharedProvider(std::move(provider)),
                                           delete_provider);
}

void set_asset_window_origin(WebKitWebView* web_view, std::string_view created_with) {
    g_object_set_data_full(G_OBJECT(web_view), window_origin_key,
                           new std::string(assets::window_origin(created_with)), delete_origin);
}

} // namespace velum

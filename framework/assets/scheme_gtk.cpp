#include "assets/scheme_gtk.hpp"

#include "app/glib_ptr.hpp"
#include "assets/asset_response.hpp"
#include "assets/request_key.hpp"
#include "assets/window_origin.hpp"
#include "scheme/uri_scheme_gtk.hpp"

#include <exception>
#include <gio/gio.h>
#include <optional>
#include <string>

namespace velum {

namespace {

constexpr const char* WINDOW_ORIGIN_KEY = "velum-asset-window-origin";
constexpr std::string_view NO_ORIGIN = "null";

using SharedProvider = std::shared_ptr<const AssetProvider>;

// One request on its way through the worker: what it reads there, and what it leaves for the
// main thread.
struct AssetJob {
    SharedProvider provider;
    std::string uri;
    std::string origin;
    assets::AssetResponse response;
    // Why no response could be made, when the worker could not make one.
    std::optional<std::string> failure;
};

std::string origin_of(WebKitWebView* web_view) {
    if (web_view != nullptr) {
        if (const auto* origin = static_cast<const std::string*>(
                g_object_get_data(G_OBJECT(web_view), WINDOW_ORIGIN_KEY))) {
            return *origin;
        }
    }
    return std::string(NO_ORIGIN);
}

// The body moves into GLib without a copy; GLib frees it when WebKit has read it.
scheme::Response scheme_response(assets::AssetResponse answer) {
    const std::size_t size = answer.body.size();
    std::uint8_t* data = answer.body.release();
    return {answer.status, std::move(answer.headers),
            scheme::BytesPtr(g_bytes_new_with_free_func(data, size, std::free, data))};
}

void delete_job(gpointer job) noexcept {
    delete static_cast<AssetJob*>(job);
}

void answer_on_worker(GTask* task, gpointer, gpointer task_data, GCancellable*) noexcept {
    auto* job = static_cast<AssetJob*>(task_data);
    try {
        job->response = assets::answer_request(*job->provider, job->uri, job->origin);
    } catch (const std::exception& error) {
        job->failure = error.what();
    }
    g_task_return_boolean(task, TRUE);
}

// Back on the main thread, where WebKit takes its answers.
void finish_on_main(GObject*, GAsyncResult* result, gpointer request) noexcept {
    const std::unique_ptr<const scheme::Request> pending(
        static_cast<const scheme::Request*>(request));
    auto* job = static_cast<AssetJob*>(g_task_get_task_data(G_TASK(result)));
    try {
        if (job->failure) {
            pending->fail(job->failure->c_str());
        } else {
            pending->respond(scheme_response(std::move(job->response)));
        }
    } catch (const std::exception& error) {
        pending->fail(error.what());
    }
}

void hand_to_worker(const scheme::Request& request, const SharedProvider& provider) {
    auto job = std::make_unique<AssetJob>();
    job->provider = provider;
    job->uri = webkit_uri_scheme_request_get_uri(request.get());
    job->origin = origin_of(webkit_uri_scheme_request_get_web_view(request.get()));
    // The request is kept for the main thread, which alone may end it or let it go.
    const auto task =
        take_ref(g_task_new(nullptr, nullptr, finish_on_main, new scheme::Request(request)));
    g_task_set_task_data(task.get(), job.release(), delete_job);
    g_task_run_in_thread(task.get(), answer_on_worker);
}

void delete_origin(gpointer origin) noexcept {
    delete static_cast<std::string*>(origin);
}

} // namespace

void register_asset_scheme(WebKitWebContext* context, SharedProvider provider) {
    const std::string name(assets::LOCAL_CONTENT_SCHEME);
    scheme::register_scheme(context, name.c_str(),
                            [provider = std::move(provider)](const scheme::Request& request) {
                                hand_to_worker(request, provider);
                            });
}

void set_asset_window_origin(WebKitWebView* web_view, std::string_view created_with) {
    g_object_set_data_full(G_OBJECT(web_view), WINDOW_ORIGIN_KEY,
                           new std::string(assets::window_origin(created_with)), delete_origin);
}

} // namespace velum

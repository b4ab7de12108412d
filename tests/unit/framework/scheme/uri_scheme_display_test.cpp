// The scheme glue in a real web view: a page of a scheme registered through it fetches from its
// handler, which answers, throws, forgets the request or answers later. Needs a display.
#include "app/glib_ptr.hpp"
#include "scheme/uri_scheme_gtk.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using nlohmann::json;
using velum::scheme::Request;
using velum::scheme::Response;

// Pages of this scheme reach handle below; PAGE is its root, which handle answers with HTML.
constexpr const char* SCHEME = "velum-glue-test";
constexpr std::string_view PAGE = "velum-glue-test://localhost/";
// 30 seconds in microseconds, the unit of g_get_monotonic_time.
constexpr std::int64_t LIMIT_US = 30'000'000;

// Runs the main loop until `done` or the limit.
template <class Done> bool iterate_until(const Done& done) {
    const std::int64_t deadline = g_get_monotonic_time() + LIMIT_US;
    while (!done()) {
        if (g_get_monotonic_time() > deadline) {
            return false;
        }
        // FALSE means the call does not block, so done and the deadline are checked again even
        // when no event is pending.
        g_main_context_iteration(nullptr, FALSE);
    }
    return true;
}

// The X-Seen header lets the page confirm that headers other than Content-Type got through.
Response text(std::uint16_t status, std::string body) {
    return {status,
            {{velum::scheme::CONTENT_TYPE_HEADER, "text/plain; charset=utf-8"}, {"X-Seen", "yes"}},
            velum::scheme::bytes_of(std::move(body))};
}

// Runs as an idle source after handle has returned, and answers the copy that was made for it.
// G_SOURCE_REMOVE makes it run once.
gboolean end_later(gpointer request) noexcept {
    static_cast<const Request*>(request)->respond(text(200, "later"));
    return G_SOURCE_REMOVE;
}

// The idle source's destroy notify, which frees the Request copy once the source is gone.
void delete_request(gpointer request) noexcept {
    delete static_cast<Request*>(request);
}

void handle(const Request& request) {
    const std::string_view path = webkit_uri_scheme_request_get_path(request.get());
    if (path == "/") {
        request.respond({200,
                         {{velum::scheme::CONTENT_TYPE_HEADER, "text/html"}},
                         velum::scheme::bytes_of("<!doctype html><title>glue</title>")});
    } else if (path == "/answer") {
        request.respond(text(201, "answered"));
    } else if (path == "/twice") {
        // Only the first respond counts; the second respond and the fail that follow change
        // nothing the page sees.
        request.respond(text(200, "first"));
        request.respond(text(202, "second"));
        request.fail("too late");
    } else if (path == "/throw") {
        // load_failure shows that this message becomes the load error text.
        throw std::runtime_error("handler failed");
    } else if (path == "/later") {
        // The Request is copied to the heap so that it outlives this call; the idle source owns
        // the copy until delete_request runs.
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, end_later, new Request(request), delete_request);
    }
    // Any other path is neither answered nor kept.
}

struct LoadFailure {
    bool done = false;
    std::string message;
};

// Records the error text. Returning TRUE stops further handlers, including WebKit's own error
// page, from running.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error,
                        gpointer failure) noexcept {
    auto& out = *static_cast<LoadFailure*>(failure);
    out.message = error->message;
    out.done = true;
    return TRUE;
}

class SchemeGlue : public testing::Test {
protected:
    void SetUp() override {
        // Without a display the whole fixture is skipped, and TearDown finds window_ empty.
        if (!gtk_init_check(nullptr, nullptr)) {
            GTEST_SKIP() << "no display";
        }
        context_ = velum::take_ref(webkit_web_context_new());
        velum::scheme::register_scheme(context_.get(), SCHEME, handle);
        // The floating reference is sunk so that take_ref owns the window.
        window_ = velum::take_ref(GTK_WIDGET(g_object_ref_sink(gtk_offscreen_window_new())));
        // The view is owned by the window once it is added, so a raw pointer is enough here.
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
        gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_));
        gtk_widget_show_all(window_.get());
        webkit_web_view_load_uri(view_, std::string(PAGE).c_str());
        // Waits until exactly PAGE has finished loading, so every fetch below runs from a page of
        // the scheme.
        ASSERT_TRUE(iterate_until([&] {
            const char* uri = webkit_web_view_get_uri(view_);
            return webkit_web_view_is_loading(view_) == FALSE && uri != nullptr && uri == PAGE;
        }));
    }

    void TearDown() override {
        if (window_) {
            // Destroying the window also destroys the view inside it.
            gtk_widget_destroy(window_.get());
        }
    }

    // What the page's fetch of `path` came back with, or the name of the error it failed with.
    json fetch(std::string_view path) {
        struct Outcome {
            bool done = false;
            json value;
        };
        // Shared with the callback, which may come after a timed-out wait.
        const auto outcome = std::make_shared<Outcome>();
        // The body of an async function; dump turns the path into a quoted JavaScript string. A
        // response becomes [status, Content-Type, X-Seen, body text], and a rejected fetch becomes
        // the error's name.
        const std::string body = "return await fetch(" + json(path).dump() + R"js().then(
              async (r) => [r.status, r.headers.get("Content-Type"), r.headers.get("X-Seen"),
                            await r.text()],
              (error) => error.name);)js";
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) noexcept {
                // Takes back the heap copy of the shared_ptr that was passed as user data, and
                // frees it when the callback ends.
                const std::unique_ptr<std::shared_ptr<Outcome>> kept(
                    static_cast<std::shared_ptr<Outcome>*>(data));
                GError* error = nullptr;
                const auto value =
                    velum::take_ref(webkit_web_view_call_async_javascript_function_finish(
                        WEBKIT_WEB_VIEW(source), result, &error));
                // A script error is stored as text, so it fails the comparison instead of hanging
                // the wait.
                if (const velum::GErrorPtr failed{error}) {
                    (*kept)->value = std::string("script error: ") + failed->message;
                } else {
                    const velum::GCharPtr text(jsc_value_to_json(value.get(), 0));
                    (*kept)->value = json::parse(text ? text.get() : "null");
                }
                (*kept)->done = true;
            },
            new std::shared_ptr<Outcome>(outcome));
        // After a timeout the value is still the default null, so the comparison in the test fails
        // as well.
        EXPECT_TRUE(iterate_until([&] { return outcome->done; })) << path << " never settled";
        return outcome->value;
    }

    // The error that loading `path` in the web view failed with.
    std::string load_failure(std::string_view path) {
        LoadFailure failure;
        const gulong handler =
            g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), &failure);
        webkit_web_view_load_uri(view_, (std::string(PAGE) + std::string(path).substr(1)).c_str());
        EXPECT_TRUE(iterate_until([&] { return failure.done; })) << path;
        g_signal_handler_disconnect(view_, handler);
        return failure.message;
    }

    velum::GObjectPtr<WebKitWebContext> context_;
    velum::GObjectPtr<GtkWidget> window_;
    WebKitWebView* view_ = nullptr;
};

TEST_F(SchemeGlue, AResponseCarriesItsStatusHeadersAndBody) {
    EXPECT_EQ(fetch("/answer"), (json{201, "text/plain; charset=utf-8", "yes", "answered"}));
    // Answered from the idle source after the handler had returned.
    EXPECT_EQ(fetch("/later"), (json{200, "text/plain; charset=utf-8", "yes", "later"}));
    // The first end of a request is the one that counts.
    EXPECT_EQ(fetch("/twice"), (json{200, "text/plain; charset=utf-8", "yes", "first"}));
}

TEST_F(SchemeGlue, ARequestThatTheHandlerThrowsFromOrForgetsEndsWithAnError) {
    // A fetch that does not end in a response rejects with a TypeError, whatever the cause on the
    // handler side.
    EXPECT_EQ(fetch("/throw"), "TypeError");
    EXPECT_EQ(fetch("/forgotten"), "TypeError");
    EXPECT_EQ(load_failure("/throw"), "handler failed");
    // The text for a request that the handler neither answered nor copied.
    EXPECT_EQ(load_failure("/forgotten"), "the request was not answered");
}

} // namespace

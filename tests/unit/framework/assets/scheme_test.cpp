// The local content scheme in a real web view: pages of the scheme fetch other pages of it and
// report status, headers and bodies back through JavaScript. Needs a display; without one, the
// last test runs these again under xvfb-run.
#include "app/glib_ptr.hpp"
#include "assets/embedded_assets.hpp"
#include "assets/scheme_gtk.hpp"
#include "fixture_files.hpp"
#include "fixture_pages.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>
#include <webkit2/webkit2.h>

namespace {

using velum::GObjectPtr;
using velum::take_ref;

// The child run under xvfb-run gets this variable set. If it still finds no display, the guard
// test fails instead of spawning again and again.
constexpr const char* under_xvfb_variable = "VELUM_ASSET_TESTS_UNDER_XVFB";
// The wait allows 30 seconds, for a page load or a script call alike.
constexpr guint timeout_ms = 30000;

bool have_display() {
    return gtk_init_check(nullptr, nullptr) == TRUE;
}

// Runs the main loop until `done` is set or the time is up.
void run_until(const bool& done) {
    // Monotonic time is in microseconds, hence the factor of 1000.
    const std::int64_t deadline = g_get_monotonic_time() + std::int64_t{timeout_ms} * 1000;
    while (!done && g_get_monotonic_time() < deadline) {
        // Each iteration dispatches one batch of events, after which `done` and the deadline are
        // checked again.
        g_main_context_iteration(nullptr, TRUE);
    }
}

struct LoadWait {
    bool done = false;
};

// `noexcept` is used because this is called from GObject's C signal emission. The flag is set only
// at the final load event.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer wait) noexcept {
    if (event == WEBKIT_LOAD_FINISHED) {
        static_cast<LoadWait*>(wait)->done = true;
    }
}

struct ScriptResult {
    bool done = false;
    std::optional<std::string> text;
};

// Takes ownership of the returned value and any `GError`. The value's string form is the JSON that
// the page function returned. On failure, `text` stays empty, and `done` is set either way so
// `run_until` returns.
void on_script_done(GObject* view, GAsyncResult* result, gpointer out) noexcept {
    auto* script = static_cast<ScriptResult*>(out);
    GError* raw_error = nullptr;
    const auto value = take_ref(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &raw_error));
    const velum::GErrorPtr error(raw_error);
    if (value) {
        const velum::GCharPtr text(jsc_value_to_string(value.get()));
        script->text = text.get();
    } else {
        ADD_FAILURE() << (error ? error->message : "script failed");
    }
    script->done = true;
}

// A web view on its own web context with the scheme registered, showing `url`.
class SchemeView {
public:
    // The view gets its own context so the scheme registration affects only it. The order matters:
    // register, create the view, set the origin, then load and wait.
    SchemeView(std::shared_ptr<const velum::AssetProvider> provider, std::string_view url,
               std::string_view created_with)
        : context_(take_ref(webkit_web_context_new())) {
        velum::register_asset_scheme(context_.get(), std::move(provider));
        // Sinking the floating reference makes `window_` the window's owner.
        window_ = take_ref(GTK_WIDGET(g_object_ref_sink(gtk_offscreen_window_new())));
        // The window holds the view's only reference.
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
        gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_));
        gtk_widget_show_all(window_.get());
        // The origin is set before the load, so even the first page's responses carry it.
        velum::set_asset_window_origin(view_, created_with);
        LoadWait wait;
        const gulong handler =
            g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), &wait);
        webkit_web_view_load_uri(view_, std::string(url).c_str());
        run_until(wait.done);
        // The handler points at the local `wait`, so it is disconnected before the constructor
        // returns.
        g_signal_handler_disconnect(view_, handler);
        EXPECT_TRUE(wait.done) << "page did not load: " << url;
    }
    // Destroying the window releases the view through its only reference. The context is released
    // afterwards, when the members are destroyed.
    ~SchemeView() { gtk_widget_destroy(window_.get()); }
    SchemeView(const SchemeView&) = delete;
    SchemeView& operator=(const SchemeView&) = delete;

    // Runs the body of an async JavaScript function in the page and returns its result as JSON.
    nlohmann::json run(std::string_view body) {
        ScriptResult result;
        // The length -1 marks `body` as NUL-terminated. `body` runs as the body of an async
        // function, so it can use a top-level "await", and its return value becomes the result.
        webkit_web_view_call_async_javascript_function(view_, std::string(body).c_str(), -1,
                                                       nullptr, nullptr, nullptr, nullptr,
                                                       on_script_done, &result);
        run_until(result.done);
        if (!result.text) {
            // Returns JSON null, so callers' size or array checks fail instead of reading a
            // missing result.
            return nullptr;
        }
        return nlohmann::json::parse(*result.text);
    }

private:
    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<GtkWidget> window_;
    WebKitWebView* view_ = nullptr;
};

// Fetches each URL of `urls` from the page, all at once, and reports what came back. Bodies
// come back as lists of byte values so that binary files compare exactly.
constexpr std::string_view fetch_all = R"js(
const answers = await Promise.all(urls.map(async (url) => {
  const response = await fetch(url);
  const bytes = new Uint8Array(await response.arrayBuffer());
  return {status: response.status,
          origin: response.headers.get("Access-Control-Allow-Origin"),
          type: response.headers.get("Content-Type"),
          body: Array.from(bytes)};
}));
return JSON.stringify(answers);
)js";

// JSON of a string array is also valid JavaScript, so the URLs arrive quoted and escaped.
std::string with_urls(const std::vector<std::string>& urls) {
    return "const urls = " + nlohmann::json(urls).dump() + ";\n" + std::string(fetch_all);
}

// Rebuilds the body from byte values 0 to 255, one `char` each, to compare with the file as read
// from disk.
std::string body_of(const nlohmann::json& answer) {
    std::string body;
    for (const auto& byte : answer.at("body")) {
        body += static_cast<char>(byte.get<int>());
    }
    return body;
}

// The fixture's provider, noting the threads that its look-ups run on.
class ThreadRecordingAssets final : public velum::AssetProvider {
public:
    void setup() override {}
    std::optional<velum::assets::Bytes> get(std::string_view key) const override {
        // Look-ups can come from several threads at once, so the set is guarded by the mutex.
        const std::scoped_lock lock(mutex_);
        threads_.insert(std::this_thread::get_id());
        return assets_.get(key);
    }
    std::span<const velum::assets::PageSetEntry> entries() const noexcept override {
        return assets_.entries();
    }
    std::vector<velum::assets::ScriptHash> script_hashes(std::string_view path) const override {
        return assets_.script_hashes(path);
    }
    std::set<std::thread::id> threads() const {
        const std::scoped_lock lock(mutex_);
        return threads_;
    }

private:
    velum::EmbeddedAssets assets_{fixture_pages::page_set()};
    mutable std::mutex mutex_;
    mutable std::set<std::thread::id> threads_;
};

class AssetScheme : public testing::Test {
protected:
    void SetUp() override {
        if (!have_display()) {
            GTEST_SKIP() << "no display; run again under xvfb-run below";
        }
    }
    // Each test builds its own provider, even when `SetUp` skips the test.
    std::shared_ptr<const velum::AssetProvider> fixture =
        std::make_shared<velum::EmbeddedAssets>(fixture_pages::page_set());
};

TEST_F(AssetScheme, PagesOfTheSchemeFetchEachOtherAtOnce) {
    SchemeView view(fixture, "velum://localhost/", "velum://localhost/");
    struct Expected {
        std::string url;
        std::string file;
        std::string type;
    };
    const std::vector<Expected> expected{
        {"velum://localhost/", "/index.html", "text/html"},
        {"velum://localhost/pricing/", "/pricing/index.html", "text/html"},
        {"velum://localhost/priv%61cy/", "/privacy/index.html", "text/html"},
        {"velum://localhost/assets/app.js?v=2#top", "/assets/app.js", "text/javascript"},
        {"velum://localhost/media/dot.png", "/media/dot.png", "image/png"},
        {"velum://localhost/media/clip.webm", "/media/clip.webm", "video/webm"},
        {"velum://localhost/assets/orb.svg", "/assets/orb.svg", "image/svg+xml"},
        {"velum://localhost/sitemap.xml", "/sitemap.xml", "text/xml"},
        {"velum://localhost/site.webmanifest", "/site.webmanifest", "text/html"},
        {"velum://localhost/product.json", "/product.json", "application/json"},
        {"velum://localhost/robots.txt", "/robots.txt", "text/plain"},
        {"velum://localhost/media/missing.png", "/index.html", "text/html"},
    };
    std::vector<std::string> urls;
    // Three rounds of the 12 URLs make 36 fetches started together by `Promise.all`. Answers keep
    // request order, so `i % 12` finds each one's expectation.
    for (int round = 0; round < 3; ++round) {
        for (const auto& e : expected) {
            urls.push_back(e.url);
        }
    }
    const auto answers = view.run(with_urls(urls));
    ASSERT_TRUE(answers.is_array());
    ASSERT_EQ(answers.size(), urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const auto& e = expected[i % expected.size()];
        const auto& answer = answers[i];
        EXPECT_EQ(answer.at("status"), 200) << e.url;
        EXPECT_EQ(answer.at("origin"), "velum://localhost") << e.url;
        EXPECT_EQ(answer.at("type"), e.type) << e.url;
        EXPECT_EQ(body_of(answer), asset_test::fixture_file(e.file)) << e.url;
    }
}

TEST_F(AssetScheme, LooksUpOffTheMainThread) {
    const auto recording = std::make_shared<ThreadRecordingAssets>();
    {
        SchemeView view(recording, "velum://localhost/", "velum://localhost/");
        const auto answers = view.run(with_urls({"velum://localhost/pricing/"}));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(body_of(answers[0]), asset_test::fixture_file("/pricing/index.html"));
    }
    const auto threads = recording->threads();
    EXPECT_FALSE(threads.empty());
    // No look-up ran on the thread that drives the main loop.
    EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

TEST_F(AssetScheme, AnswersNameTheOriginTheViewWasCreatedWith) {
    SchemeView view(fixture, "velum://localhost/index.html", "https://mirvex.app:8443/?surface=x");
    const auto answers = view.run(with_urls({"velum://localhost/robots.txt"}));
    ASSERT_EQ(answers.size(), 1u);
    // The header keeps scheme, host and port and drops the path and the query.
    EXPECT_EQ(answers[0].at("origin"), "https://mirvex.app:8443");
}

TEST_F(AssetScheme, EveryKeyMissingGivesStatus500) {
    // With an empty set every fallback key misses. A "data:" creation origin is reported as
    // "null". The body names the request path with its query and trailing "/" removed.
    SchemeView view(std::make_shared<velum::EmbeddedAssets>(velum::assets::PageSet{}),
                    "velum://localhost/pricing/", "data:text/html,x");
    const auto answers = view.run(with_urls({"velum://localhost/pricing/?q=1"}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at("status"), 500);
    EXPECT_EQ(answers[0].at("origin"), "null");
    EXPECT_EQ(answers[0].at("type"), "text/plain");
    EXPECT_EQ(body_of(answers[0]), "asset not found: pricing");
}

struct StrvFree {
    // Frees a NULL-terminated string array and each string in it.
    void operator()(gchar** strv) const noexcept { g_strfreev(strv); }
};

// Without a display, runs the tests above in a child under xvfb-run.
TEST(AssetSchemeDisplay, RunsUnderXvfbWhenThereIsNoDisplay) {
    if (have_display()) {
        GTEST_SKIP() << "a display is present; the tests above ran on it";
    }
    ASSERT_EQ(std::getenv(under_xvfb_variable), nullptr) << "xvfb-run gave no display";
    // Runs this same binary again, filtered to the `AssetScheme` tests, so the child does not run
    // this test. "-a" lets xvfb-run pick a free server number.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const char* argv[] = {"xvfb-run", "-a", self.c_str(), "--gtest_filter=AssetScheme.*", nullptr};
    const std::unique_ptr<gchar*, StrvFree> env(
        g_environ_setenv(g_get_environ(), under_xvfb_variable, "1", TRUE));
    gint status = 0;
    GError* raw_error = nullptr;
    const gboolean spawned =
        g_spawn_sync(nullptr, const_cast<gchar**>(argv), env.get(), G_SPAWN_SEARCH_PATH, nullptr,
                     nullptr, nullptr, nullptr, &status, &raw_error);
    const velum::GErrorPtr error(raw_error);
    ASSERT_TRUE(spawned) << (error ? error->message : "");
    // A nonzero exit or a signal from the child counts as failure.
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "the web view tests failed";
}

} // namespace

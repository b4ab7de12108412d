// velum_invoke: a velum application with the real application context (access table included)
// and one window "main" on the page given, for bench/invoke/invoke.py. With --message-route a
// content filter of the web view blocks every "ipc:" load, so that the bridge's fetch fails and
// invoke goes by script message, as wherever the scheme cannot be reached.
//
//   velum_invoke [--message-route] URL
#include "app/fatal.hpp"
#include "app/glib_ptr.hpp"
#include "app/window_builder.hpp"
#include "assembly/application.hpp"
#include "context/inner.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

using FilterPtr =
    std::unique_ptr<WebKitUserContentFilter, velum::FreeWith<webkit_user_content_filter_unref>>;

constexpr std::string_view BLOCK_SCHEME_RULES =
    R"([{"trigger": {"url-filter": "^ipc:"}, "action": {"type": "block"}}])";

struct Saving {
    GMainLoop* loop;
    FilterPtr filter;
};

void on_saved(GObject* store, GAsyncResult* result, gpointer data) noexcept {
    auto& saving = *static_cast<Saving*>(data);
    GError* error = nullptr;
    saving.filter.reset(webkit_user_content_filter_store_save_finish(
        WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error));
    if (const velum::GErrorPtr failed{error}) {
        std::fprintf(stderr, "velum_invoke: the content filter failed: %s\n", failed->message);
    }
    g_main_loop_quit(saving.loop);
}

// Compiled before the application starts, so that the window's first page already has it.
FilterPtr scheme_blocking_filter() {
    const std::string folder = std::string(g_get_user_cache_dir()) + "/velum_invoke-filters";
    const auto store = velum::take_ref(webkit_user_content_filter_store_new(folder.c_str()));
    const std::unique_ptr<GBytes, velum::FreeWith<g_bytes_unref>> rules(
        g_bytes_new_static(BLOCK_SCHEME_RULES.data(), BLOCK_SCHEME_RULES.size()));
    const std::unique_ptr<GMainLoop, velum::FreeWith<g_main_loop_unref>> loop(
        g_main_loop_new(nullptr, FALSE));
    Saving saving{loop.get(), nullptr};
    webkit_user_content_filter_store_save(store.get(), "block-ipc", rules.get(), nullptr, on_saved,
                                          &saving);
    g_main_loop_run(loop.get());
    return std::move(saving.filter);
}

} // namespace

int main(int argc, char** argv) {
    const bool message_route = argc == 3 && std::string_view(argv[1]) == "--message-route";
    if (argc != 2 && !message_route) {
        std::fputs("usage: velum_invoke [--message-route] URL\n", stderr);
        return 2;
    }
    auto url = velum::url::parse(argv[argc - 1]);
    if (!url) {
        std::fprintf(stderr, "velum_invoke: not a URL: %s\n", argv[argc - 1]);
        return 2;
    }
    std::shared_ptr<WebKitUserContentFilter> filter;
    if (message_route) {
        filter = scheme_blocking_filter();
        if (!filter) {
            return 1;
        }
    }
    velum::Builder builder;
    builder.setup([page = std::move(*url),
                   filter](velum::Application& app) -> std::expected<void, std::string> {
        auto window =
            velum::WindowBuilder(app.handle(), "main", page).title("velum_invoke").build();
        if (!window) {
            return std::unexpected(std::string(velum::describe(window.error())));
        }
        if (filter) {
            WebKitWebView* view = app.state().windows()->find("main")->web_view();
            webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view),
                                                   filter.get());
        }
        return {};
    });
    auto app = velum::Application::build(std::move(builder), mirvex::inner(mirvex::PageSet{}));
    if (!app) {
        velum::fatal("velum_invoke: " + velum::describe(app.error()));
    }
    std::move(*app).run([](velum::AppHandle&, velum::RunEvent) {});
}

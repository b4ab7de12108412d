// velum_invoke: a velum application with the real application context (access table included)
// and one window "main" on the page given, for bench/invoke/invoke.py.
//
//   velum_invoke URL
#include "app/fatal.hpp"
#include "app/window_builder.hpp"
#include "assembly/application.hpp"
#include "context/inner.hpp"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velum_invoke URL\n", stderr);
        return 2;
    }
    auto url = velum::url::parse(argv[1]);
    if (!url) {
        std::fprintf(stderr, "velum_invoke: not a URL: %s\n", argv[1]);
        return 2;
    }
    velum::Builder builder;
    builder.setup(
        [page = std::move(*url)](velum::Application& app) -> std::expected<void, std::string> {
            auto window =
                velum::WindowBuilder(app.handle(), "main", page).title("velum_invoke").build();
            if (!window) {
                return std::unexpected(std::string(velum::describe(window.error())));
            }
            return {};
        });
    auto app = velum::Application::build(std::move(builder), mirvex::inner(mirvex::PageSet{}));
    if (!app) {
        velum::fatal("velum_invoke: " + velum::describe(app.error()));
    }
    std::move(*app).run([](velum::AppHandle&, velum::RunEvent) {});
}

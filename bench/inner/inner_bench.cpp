// inner_bench: what building the application context costs a start.
//
//   inner_bench [warm runs]
//
// In a fresh process, as at start: the first build of the context on the context thread (thread
// with its 8 MiB stack, then `inner` with the embedded page set), then `inner` alone the given
// number of times (default 50). Prints one line of JSON, in microseconds:
//   {"first_build_us": ..., "warm_inner_median_us": ...}
// bench/inner/inner.py sets the first figure against the bare WebKitGTK window's start-up.
#include "context/inner.hpp"
#include "mirvex_pages.hpp"
#include "src/context_thread.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::micro>(elapsed).count();
}

mirvex::PageSet embedded_pages() {
    return mirvex::PageSet{mirvex_pages::page_set()};
}

} // namespace

int main(int argc, char** argv) {
    const int warm_runs = argc > 1 ? std::atoi(argv[1]) : 50;

    const auto started = Clock::now();
    const velum::Context first = mirvex::generate_context(
        [pages = embedded_pages()]() mutable { return mirvex::inner(std::move(pages)); });
    const double first_build = microseconds(Clock::now() - started);

    std::vector<double> warm;
    for (int run = 0; run < warm_runs; ++run) {
        const auto begin = Clock::now();
        const velum::Context context = mirvex::inner(embedded_pages());
        warm.push_back(microseconds(Clock::now() - begin));
    }
    double median = 0;
    if (!warm.empty()) {
        std::ranges::nth_element(warm, warm.begin() + static_cast<long>(warm.size() / 2));
        median = warm[warm.size() / 2];
    }
    std::printf("{\"first_build_us\": %.1f, \"warm_inner_median_us\": %.1f}\n", first_build,
                median);
    return first.access ? 0 : 1;
}

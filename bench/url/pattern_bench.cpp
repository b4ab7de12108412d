// The access check's URL pattern cost: one page URL tested against the four remote origin
// patterns of the command access table, beside its anchor, parsing that URL once (every test
// parses its input, so the ratio shows what matching adds).
#include "url/pattern_origin.hpp"
#include "url/url.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <string_view>

namespace {

constexpr std::string_view page_url = "https://mirvex.app/workspace/chat/42?surface=desktop#m-9";

std::array<velum::url::Pattern, 4> origin_patterns() {
    const auto compile = [](std::string_view text) {
        return std::move(velum::url::compile_origin_pattern(text).value());
    };
    return {compile("https://mirvex.app"), compile("https://mirvex.app/*"),
            compile("https://www.mirvex.app"), compile("https://www.mirvex.app/*")};
}

void BM_PatternOriginTest(benchmark::State& state) {
    const auto patterns = origin_patterns();
    for (auto _ : state) {
        for (const auto& pattern : patterns) {
            benchmark::DoNotOptimize(pattern.test(page_url));
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_PatternOriginTest);

void BM_PatternAnchorParse(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(velum::url::parse(page_url));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PatternAnchorParse);

} // namespace

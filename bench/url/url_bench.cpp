// Cost of parsing a URL: every input of the web-platform-tests URL data, and the URLs that this
// application parses in practice. The anchor is copying each input into a new std::string, the
// one allocation and copy that a parsed URL cannot avoid; the program prints each parse
// benchmark's time as a ratio of it, and the heap allocations per URL.
#include "url/url.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

// Heap allocations of this process, counted by the replaced operator new below.
std::atomic<std::size_t> allocations{0};

struct Input {
    std::string text;
    std::optional<velum::url::Url> base;
};

std::vector<Input> wpt_inputs() {
    std::ifstream in(std::string{WPT_DATA_DIR} + "/urltestdata.json");
    const auto data = nlohmann::json::parse(in);
    std::vector<Input> inputs;
    for (const auto& entry : data) {
        if (!entry.is_object()) {
            continue;
        }
        Input input{entry["input"].get<std::string>(), std::nullopt};
        if (entry.contains("base") && entry["base"].is_string()) {
            if (auto base = velum::url::parse(entry["base"].get<std::string>())) {
                input.base = std::move(*base);
            }
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

std::vector<Input> realistic_inputs() {
    const char* const texts[] = {
        "https://mirvex.app/?surface=desktop",
        "https://www.mirvex.app:8443/chat?x=1&surface=web#top",
        "mirvex://auth/callback?code=abc&return_to=%2Fpricing%2F",
        "mirvex://billing/success?order_id=42&utm_source=mail&payment=pending",
        "https://mirvex.app/desktop/auth/callback/"
        "?surface=desktop&code=abc&return_to=%2Fpricing%2F",
        "https://mirvex.app/pricing/?plan=pro&interval=year",
        "https://www.mirvex.app/docs/getting-started/install#linux",
        "https://mirvex.app/api/auth/session",
        "velum://localhost/index.html",
        "https://accounts.example.com/o/oauth2/v2/auth?client_id=123.apps&redirect_uri=https%3A%2F"
        "%2Fmirvex.app%2Fapi%2Fauth%2Fgoogle&response_type=code&scope=openid%20email",
    };
    std::vector<Input> inputs;
    for (const char* text : texts) {
        inputs.push_back({text, std::nullopt});
    }
    return inputs;
}

const std::vector<Input>& inputs_of(int set) {
    static const std::vector<Input> wpt = wpt_inputs();
    static const std::vector<Input> realistic = realistic_inputs();
    return set == 0 ? wpt : realistic;
}

void report(benchmark::State& state, std::size_t urls, std::size_t allocated) {
    state.SetItemsProcessed(static_cast<std::int64_t>(urls));
    // Seconds per URL, shown with an SI prefix ("n" for nanoseconds).
    state.counters["time_per_url"] = benchmark::Counter(
        static_cast<double>(urls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_url"] =
        static_cast<double>(allocated) / static_cast<double>(urls == 0 ? 1 : urls);
}

void BM_Parse(benchmark::State& state) {
    const auto& inputs = inputs_of(static_cast<int>(state.range(0)));
    std::size_t urls = 0;
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        for (const Input& input : inputs) {
            auto url = velum::url::parse(input.text, input.base ? &*input.base : nullptr);
            benchmark::DoNotOptimize(url);
        }
        urls += inputs.size();
    }
    report(state, urls, allocations.load() - before);
}

void BM_CopyAnchor(benchmark::State& state) {
    const auto& inputs = inputs_of(static_cast<int>(state.range(0)));
    std::size_t urls = 0;
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        for (const Input& input : inputs) {
            // Reserved beyond the small-string buffer, so that every copy takes the heap once.
            std::string copy;
            copy.reserve(input.text.size() + 16);
            copy += input.text;
            benchmark::DoNotOptimize(copy);
        }
        urls += inputs.size();
    }
    report(state, urls, allocations.load() - before);
}

BENCHMARK(BM_Parse)->Arg(0)->Arg(1)->ArgName("realistic");
BENCHMARK(BM_CopyAnchor)->Arg(0)->Arg(1)->ArgName("realistic");

// Keeps each run's time so that main can print the ratios to the anchor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    void print_ratios() const {
        for (const char* set : {"realistic:0", "realistic:1"}) {
            const auto parse = times_.find(std::string{"BM_Parse/"} + set);
            const auto anchor = times_.find(std::string{"BM_CopyAnchor/"} + set);
            if (parse != times_.end() && anchor != times_.end() && anchor->second > 0) {
                std::printf("%s: parse / copy anchor = %.2f\n",
                            std::string_view{set} == "realistic:0" ? "wpt urltestdata"
                                                                   : "realistic",
                            parse->second / anchor->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc{};
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

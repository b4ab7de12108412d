// The asset provider serving the largest entry of a bench-only page set (20 MB of incompressible
// bytes) against plain Brotli decoding of the same stream, a miss, and the peak memory of eight
// such requests at once.
#include "assets/asset_response.hpp"
#include "assets/embedded_assets.hpp"
#include "bench_pages.hpp"

#include <benchmark/benchmark.h>
#include <brotli/decode.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::string_view largest_key = "/media/noise.bin";
constexpr std::string_view largest_path = "media/noise.bin";
constexpr int concurrent_requests = 8;

const velum::EmbeddedAssets& provider() {
    static const velum::EmbeddedAssets assets(bench_pages::page_set());
    return assets;
}

std::span<const std::uint8_t> largest_stream() {
    return bench_pages::page_set().files.find(largest_key)->stored;
}

std::size_t decoded_size() {
    static const std::size_t size = provider().get(largest_key)->size();
    return size;
}

void provider_largest(benchmark::State& state) {
    for (auto _ : state) {
        auto asset = velum::assets::resolve_asset(provider(), largest_path);
        benchmark::DoNotOptimize(asset->body.data());
        benchmark::DoNotOptimize(asset->mime_type);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded_size()));
}

// The anchor: one-shot decoding into a buffer of the known decoded size.
void plain_brotli_largest(benchmark::State& state) {
    const auto stream = largest_stream();
    const std::size_t expected = decoded_size();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[expected]);
        std::size_t size = expected;
        const auto result = BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.get());
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * expected));
}

void miss(benchmark::State& state) {
    for (auto _ : state) {
        auto none = provider().get("/media/missing.bin");
        benchmark::DoNotOptimize(none);
    }
}

// Medians of several repetitions: the machines are shared, and a single run swings by 10%.
BENCHMARK(provider_largest)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(plain_brotli_largest)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(miss)->Unit(benchmark::kNanosecond);

struct Times {
    double real = 0;
    double cpu = 0;
};

// Keeps the median real and CPU time per iteration of each benchmark, for the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                times_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                      run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    Times time_of(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? Times{} : found->second;
    }

private:
    std::map<std::string, Times> times_;
};

// "VmHWM" or "VmRSS" of this process, in bytes.
std::size_t status_bytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stoull(line.substr(field.size() + 1)) * 1024;
        }
    }
    return 0;
}

// Peak resident memory while eight requests for the largest entry run at once, above what was
// resident before, per request, as a multiple of the decoded size.
double peak_per_request() {
    static_cast<void>(provider().get(largest_key)); // the stored stream is resident from here on
    const std::size_t before = status_bytes("VmRSS:");
    // Writing 5 resets the peak to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    std::vector<std::jthread> requests;
    for (int i = 0; i < concurrent_requests; ++i) {
        requests.emplace_back([] {
            auto asset = velum::assets::resolve_asset(provider(), largest_path);
            benchmark::DoNotOptimize(asset->body.data());
        });
    }
    requests.clear();
    const std::size_t peak = status_bytes("VmHWM:");
    return static_cast<double>(peak - before) /
           (static_cast<double>(decoded_size()) * concurrent_requests);
}

} // namespace

int main(int argc, char** argv) {
    // Repetitions of the provider and of the anchor take turns, so that a change of the shared
    // machine's load falls on both alike; a flag given on the command line still wins.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Times plain = reporter.time_of("plain_brotli_largest");
    const Times served = reporter.time_of("provider_largest");
    if (plain.real > 0 && served.real > 0) {
        // On a loaded machine the CPU times are the steadier pair: both run on one thread.
        std::printf("provider / plain brotli, %zu bytes: %.3f, CPU time %.3f (target at most "
                    "1.10)\n",
                    decoded_size(), served.real / plain.real, served.cpu / plain.cpu);
    }
    std::printf("peak memory of %d requests at once: %.2f x decoded size per request "
                "(target at most 2)\n",
                concurrent_requests, peak_per_request());
    benchmark::Shutdown();
    return 0;
}

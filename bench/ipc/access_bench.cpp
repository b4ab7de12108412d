// The command access check's costs: one access look-up in the application's 94-row table (five
// entries a row) beside its anchor, parsing the page URL once (each remote entry's pattern test
// parses it again); and building the whole table beside compiling one of its 376 URL patterns.
#include "context/access_table.hpp"
#include "context/build_settings.hpp"
#include "ipc/acl_state.hpp"
#include "url/pattern_origin.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One https page URL with path, query and fragment, used both as the remote page of the look-ups
// and as the anchor's parse input, so the two time the same text.
constexpr std::string_view PAGE_URL = "https://mirvex.app/workspace/chat/42?surface=desktop#m-9";

// Only `allowed_commands` is filled from the table; the other part of the state is left empty.
velum::AccessState application_access() {
    velum::ResolvedAccess resolved;
    resolved.allowed_commands = *mirvex::command_access_table(mirvex::APP_HOST);
    return velum::AccessState({}, std::move(resolved));
}

// The access state and page origin are built once, outside the timed loop, so each iteration times
// only `access.lookup`.
void lookup(benchmark::State& state, std::string_view command, std::string_view page) {
    const velum::AccessState access = application_access();
    const velum::PageOrigin origin = velum::page_origin(*velum::url::parse(page));
    for (auto _ : state) {
        benchmark::DoNotOptimize(access.lookup(command, {"main", "main", origin}));
    }
}

void BM_AccessLookupRemote(benchmark::State& state) {
    lookup(state, "plugin:window|title", PAGE_URL);
}
BENCHMARK(BM_AccessLookupRemote);

void BM_AccessLookupLocal(benchmark::State& state) {
    lookup(state, "plugin:window|title", "velum://localhost/index.html");
}
BENCHMARK(BM_AccessLookupLocal);

// Same remote page as the first look-up, with a different command, so only the command changes
// between the two.
void BM_AccessLookupNoRow(benchmark::State& state) {
    lookup(state, "plugin:window|close", PAGE_URL);
}
BENCHMARK(BM_AccessLookupNoRow);

// Parses the same text that the look-ups' origin came from; the ratio divides each look-up by one
// such parse.
void BM_AccessAnchorParse(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(velum::url::parse(PAGE_URL));
    }
}
BENCHMARK(BM_AccessAnchorParse);

// The whole table is rebuilt in every iteration; its ratio is taken against 376 compilations of a
// single origin pattern.
void BM_AccessTableBuild(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(mirvex::command_access_table(mirvex::APP_HOST));
    }
}
BENCHMARK(BM_AccessTableBuild)->Unit(benchmark::kMicrosecond);

void BM_AccessAnchorCompileOrigin(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(velum::url::compile_origin_pattern("https://mirvex.app/*"));
    }
}
BENCHMARK(BM_AccessAnchorCompileOrigin)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so that main can print the ratios to the anchors.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate and failed runs are skipped; a later run under the same name overwrites
            // the earlier one. Example: 3.2 shown in microseconds has multiplier 1e6, giving
            // 3.2e-6 s, stored as 3200 ns.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // In nanoseconds whatever the unit shown.
                times_[run.benchmark_name()] = run.GetAdjustedRealTime() /
                                               benchmark::GetTimeUnitMultiplier(run.time_unit) *
                                               1e9;
            }
        }
    }

    void print_ratios() const {
        for (const char* lookup :
             {"BM_AccessLookupRemote", "BM_AccessLookupLocal", "BM_AccessLookupNoRow"}) {
            print_ratio(lookup, "BM_AccessAnchorParse", 1);
        }
        // A result near 1.00 means building the table costs about as much as compiling its
        // patterns one by one.
        print_ratio("BM_AccessTableBuild", "BM_AccessAnchorCompileOrigin", URL_PATTERNS);
    }

private:
    static constexpr double URL_PATTERNS = 376;

    void print_ratio(const std::string& name, const std::string& anchor, double times) const {
        const auto measured = times_.find(name);
        const auto base = times_.find(anchor);
        // A pair is printed only if both names were run and the anchor took time. Example: 40000
        // ns measured against a 100 ns anchor times 376 gives 40000 / 37600 = 1.06.
        if (measured != times_.end() && base != times_.end() && base->second > 0) {
            std::printf("%s / (%g x %s) = %.2f\n", name.c_str(), times, anchor.c_str(),
                        measured->second / (times * base->second));
        }
    }

    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The ratios can only be printed once every benchmark has reported through this reporter.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}

#!/usr/bin/env python3
"""Round trip of a page request: velum's invoke against bare WebKit floors of its two routes.

    bench/invoke/invoke.py --velum PATH --bare PATH --bare-scheme PATH [--runs N] [--calls N]

Every program loads the same page from the stand-in web service (https://APP_HOST/bench/...)
in the end-to-end sandbox. The page makes `calls` sequential round trips, each timed with
performance.now(), and posts the times back. velum_invoke's page calls
window.__VELUM__.core.invoke("plugin:app|version") (the bridge, the invoke key and the access
check included), once over the "ipc" scheme and once, with --message-route, by script message
because a content filter turns the scheme away. The anchors are the floors of those two routes:
bare_scheme_invoke's page POSTs to a bare "ipc" scheme handler through a one-line shim of
invoke's shape, and bare_invoke's page posts a script message; each handler answers at once.
Each bare program runs once more with --worlds: the page hands each request by event to the
host's script in a world of its own, which makes the round trip and hands the answer back, the
floor of the hop between script worlds that velum's bridge makes on either route.
The programs alternate, `runs` starts each, each in a fresh desktop session; the report pools
every call of a program and gives its median and 99th percentile and their ratios to the floor
of its route. The page's clock counts in 20 us steps, too coarse for a median within 5%, so the
report gives the median of the mean call of each ten in a row as well, in 2 us steps: that one
is the figure for the target (at most 1.05). It gives that ratio by round too, each program
against the floor's start of the same round, whose median drifts less with the machine's load.
A start whose page never reports (the window opens but loads nothing, as now and then on a
loaded machine) is said on standard error and made again.
"""

import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import whole_process  # noqa: E402
from whole_process import harness  # noqa: E402

PAGE = Path(__file__).resolve().parent / "invoke.html"
PAGE_PATH = "/bench/invoke.html"
TARGET_RATIO = 1.05
# Calls in a row whose mean makes one sample of the finer median.
BLOCK = 10
# Each measured case and the floor it is set against.
FLOORS = {"velum": "bare-scheme", "velum-messages": "bare",
          "bare-scheme-worlds": "bare-scheme", "bare-worlds": "bare"}


# Starts of one run before the benchmark gives up.
ATTEMPTS = 3


def run_once(command: list[str], mode: str, calls: int, folder: Path,
             service: harness.WebService) -> dict:
    url = f"https://{harness.app_host()}{PAGE_PATH}?mode={mode}&calls={calls}"
    for _ in range(ATTEMPTS):
        with whole_process.fresh_desktop(folder) as desktop:
            app = desktop.start(*command, url)
            try:
                return service.wait_for_report("invoke-" + mode, since=app.started_at,
                                               timeout=120)
            except harness.Timeout:
                print(f"{mode}: the page never reported; started again", file=sys.stderr)
            finally:
                app.stop()
    raise SystemExit(f"{mode}: the page never reported in {ATTEMPTS} starts")


def percentile(values: list[float], fraction: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def figures_of(stamps: list[list[float]]) -> tuple[float, float, float]:
    """The median call, the median mean of BLOCK calls in a row, and the 99th percentile call,
    pooled over the runs, from each run's clock readings (ms)."""
    calls = [after - before for run in stamps for before, after in zip(run, run[1:])]
    blocks = [(run[i + BLOCK] - run[i]) / BLOCK
              for run in stamps for i in range(0, len(run) - BLOCK, BLOCK)]
    return statistics.median(calls), statistics.median(blocks), percentile(calls, 0.99)


def block_median(run: list[float]) -> float:
    """The median mean of BLOCK calls in a row of one run."""
    return statistics.median((run[i + BLOCK] - run[i]) / BLOCK
                             for i in range(0, len(run) - BLOCK, BLOCK))


def round_ratios(measured: list[list[float]], floor: list[list[float]]) -> list[float]:
    """For each round, the finer median of the measured program over its floor's, sorted."""
    return sorted(block_median(mine) / block_median(theirs)
                  for mine, theirs in zip(measured, floor))


def main() -> int:
    parser = whole_process.argument_parser(__doc__, runs=5)
    parser.add_argument("--velum", required=True, type=whole_process.program)
    parser.add_argument("--bare", required=True, type=whole_process.program)
    parser.add_argument("--bare-scheme", required=True, type=whole_process.program)
    parser.add_argument("--calls", type=int, default=1000)
    options = parser.parse_args()
    subjects = {
        "velum": [options.velum],
        "bare-scheme": [options.bare_scheme],
        "velum-messages": [options.velum, "--message-route"],
        "bare": [options.bare],
        "bare-scheme-worlds": [options.bare_scheme, "--worlds"],
        "bare-worlds": [options.bare, "--worlds"],
    }
    stamps: dict[str, list[list[float]]] = {mode: [] for mode in subjects}
    last: dict[str, object] = {}
    with whole_process.sandbox_service() as (folder, service):
        # A cross-origin isolated page gets a finer performance.now() than the 1 ms of other
        # pages, fine enough to time one round trip.
        service.route("GET", PAGE_PATH, harness.Response(200, PAGE.read_bytes(), "text/html", [
            ("Cross-Origin-Opener-Policy", "same-origin"),
            ("Cross-Origin-Embedder-Policy", "require-corp")]))
        for order in whole_process.turns(list(subjects), options.runs):
            for mode in order:
                report = run_once(subjects[mode], mode, options.calls, folder, service)
                stamps[mode].append(report["stamps"])
                if not report["isolated"]:
                    raise SystemExit("the page was not cross-origin isolated: its clock "
                                     "counts whole milliseconds")
                if mode == "velum-messages" and not report["schemeBlocked"]:
                    raise SystemExit("the content filter did not turn the scheme away: invoke "
                                     "did not go by script message")
                last[mode] = report["last"]

    print(f"page request round trip, {options.runs} runs of {options.calls} calls each")
    print(f"{'program':<18} {'median (us)':>12} {f'median of {BLOCK} (us)':>18} {'p99 (us)':>10}"
          "   last answer")
    figures = {mode: figures_of(runs) for mode, runs in stamps.items()}
    for mode, (median, block_median, p99) in figures.items():
        print(f"{mode:<18} {median * 1000:>12.0f} {block_median * 1000:>18.1f} {p99 * 1000:>10.0f}"
              f"   {last[mode]}")
    for mode, floor in FLOORS.items():
        ratios = [measured / anchor for measured, anchor in zip(figures[mode], figures[floor])]
        rounds = round_ratios(stamps[mode], stamps[floor])
        print(f"{mode + ' / ' + floor:<34} median {ratios[0]:.2f}, median of {BLOCK} "
              f"{ratios[1]:.3f}, p99 {ratios[2]:.2f}; median of {BLOCK} by round "
              f"{statistics.median(rounds):.3f} ({rounds[0]:.3f}-{rounds[-1]:.3f})")
    print(f"(target for the median of {BLOCK}: at most {TARGET_RATIO:.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

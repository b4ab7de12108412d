#!/usr/bin/env python3
"""Round trip of a page request: velum's invoke against a bare WebKit script message with reply.

    bench/invoke/invoke.py --velum PATH --bare PATH [--runs N] [--calls N]

Both programs load the same page from the stand-in web service (https://APP_HOST/bench/...)
in the end-to-end sandbox. The page makes `calls` sequential round trips, each timed with
performance.now(), and posts the times back: velum_invoke's page calls
window.__VELUM__.core.invoke("plugin:app|version") (the bridge, the invoke key and the access
check included); bare_invoke's page posts a script message that a handler answers at once.
The programs alternate, `runs` starts each, each in a fresh desktop session; the report pools
every call of a program and gives its median and 99th percentile and their ratios (target for
the median: at most 1.5).
"""

import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import whole_process  # noqa: E402
from whole_process import harness  # noqa: E402

PAGE = Path(__file__).resolve().parent / "invoke.html"
PAGE_PATH = "/bench/invoke.html"
TARGET_RATIO = 1.5


def run_once(program: str, mode: str, calls: int, folder: Path,
             service: harness.WebService) -> dict:
    url = f"https://{harness.app_host()}{PAGE_PATH}?mode={mode}&calls={calls}"
    with whole_process.fresh_desktop(folder) as desktop:
        app = desktop.start(program, url)
        report = service.wait_for_report("invoke-" + mode, since=app.started_at, timeout=120)
        app.stop()
    return report


def percentile(values: list[float], fraction: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def main() -> int:
    parser = whole_process.argument_parser(__doc__, runs=5)
    parser.add_argument("--velum", required=True, type=whole_process.program)
    parser.add_argument("--bare", required=True, type=whole_process.program)
    parser.add_argument("--calls", type=int, default=1000)
    options = parser.parse_args()
    subjects = {"velum": options.velum, "bare": options.bare}
    times: dict[str, list[float]] = {mode: [] for mode in subjects}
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
                times[mode].extend(report["times"])
                if not report["isolated"]:
                    raise SystemExit("the page was not cross-origin isolated: its clock "
                                     "counts whole milliseconds")
                last[mode] = report["last"]

    print(f"page request round trip, {options.runs} runs of {options.calls} calls each")
    print(f"{'program':<8} {'median (us)':>12} {'p99 (us)':>10}   last answer")
    figures = {}
    for mode, values in times.items():
        figures[mode] = (statistics.median(values), percentile(values, 0.99))
        print(f"{mode:<8} {figures[mode][0] * 1000:>12.0f} {figures[mode][1] * 1000:>10.0f}   "
              f"{last[mode]}")
    velum, bare = figures["velum"], figures["bare"]
    print(f"{'ratio':<8} {velum[0] / bare[0]:>12.2f} {velum[1] / bare[1]:>10.2f}   "
          f"(target for the median: at most {TARGET_RATIO:.1f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Building the application context against the bare WebKitGTK window's start-up.

    bench/inner/inner.py --inner PATH --bare-window PATH [--runs N]

Alternates, within one run, a start of the bare window (bench/startup's anchor: from just
before exec until the stand-in web service receives the request for the start URL, in a fresh
desktop session of the end-to-end sandbox) with a fresh process of bench_inner, which builds
the context once as a start does (context thread, then `inner`). Reports the medians and their
ratio; the target is at most 5%.
"""

import json
import statistics
import subprocess
import sys
from pathlib import Path

BENCH = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(BENCH))
sys.path.insert(0, str(BENCH / "startup"))

import startup  # noqa: E402
import whole_process  # noqa: E402
from whole_process import START_PATH, harness  # noqa: E402

TARGET_RATIO = 0.05


def build_context(inner: str) -> dict:
    out = subprocess.run([inner], capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def main() -> int:
    parser = whole_process.argument_parser(__doc__, runs=10)
    parser.add_argument("--inner", required=True, type=whole_process.program)
    parser.add_argument("--bare-window", required=True, type=whole_process.program)
    options = parser.parse_args()
    bare = startup.Subject("bare_window",
                           [options.bare_window, "https://" + harness.app_host() + START_PATH],
                           [], [])
    first_builds: list[float] = []
    warm: list[float] = []
    with whole_process.sandbox_service() as (folder, service):
        startup.measure_once(bare, folder, service, record=False)
        build_context(options.inner)
        for round_number in range(options.runs):
            if round_number % 2:
                startup.measure_once(bare, folder, service, record=True)
            figures = build_context(options.inner)
            first_builds.append(figures["first_build_us"] / 1e6)
            warm.append(figures["warm_inner_median_us"] / 1e6)
            if round_number % 2 == 0:
                startup.measure_once(bare, folder, service, record=True)

    bare_start = statistics.median(bare.starts)
    first = statistics.median(first_builds)
    print(f"context build against the bare window's start-up, {options.runs} runs each, medians")
    print(f"bare window start        {bare_start * 1000:10.1f} ms")
    print(f"first context build      {first * 1000:10.3f} ms   "
          f"ratio {first / bare_start:.4f} (target: at most {TARGET_RATIO:.2f})")
    print(f"inner, warm              {statistics.median(warm) * 1000:10.3f} ms   "
          f"ratio {statistics.median(warm) / bare_start:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

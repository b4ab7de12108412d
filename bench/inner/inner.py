#!/usr/bin/env python3
"""Building the application context against the bare WebKitGTK window's start-up.

    bench/inner/inner.py --inner PATH --bare-window PATH [--runs N]

Alternates, within one run, a start of the bare window (bench/startup's anchor: from just
before exec until the stand-in web service receives the request for the start URL, in a fresh
desktop session of the end-to-end sandbox) with a fresh process of bench_inner, which builds
the context once as a start does (context thread, then `inner`). Reports the medians and their
ratio; the target is at most 5%.
"""

import argparse
import json
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPOSITORY / "tests" / "e2e"))
sys.path.insert(0, str(REPOSITORY / "bench" / "startup"))

import harness  # noqa: E402
import startup  # noqa: E402

TARGET_RATIO = 0.05


def build_context(inner: str) -> dict:
    out = subprocess.run([inner], capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--inner", required=True)
    parser.add_argument("--bare-window", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    inner = str(Path(options.inner).resolve())
    bare = startup.Subject("bare_window", [str(Path(options.bare_window).resolve()),
                                           "https://" + harness.app_host() + startup.START_PATH],
                           [], [])
    first_builds: list[float] = []
    warm: list[float] = []
    harness.enter()
    with tempfile.TemporaryDirectory(prefix="mirvex-bench-") as name:
        folder = Path(name)
        world = harness.World.prepare(folder)
        certificates = world.certificates
        with harness.WebService(folder / "service", certificates.server,
                                certificates.key) as service:
            startup.measure_once(bare, folder, service, record=False)
            build_context(inner)
            for round_number in range(options.runs):
                if round_number % 2:
                    startup.measure_once(bare, folder, service, record=True)
                figures = build_context(inner)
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

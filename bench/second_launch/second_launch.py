#!/usr/bin/env python3
"""A second launch of the program against its floor, while a first instance runs.

    bench/second_launch/second_launch.py --program PATH --floor PATH [--runs N]

One desktop session of the end-to-end sandbox (X server, its own dbus-daemon, empty home and XDG
folders) with the stand-in web service; the program's first instance runs there with its window
loaded. Then the program's second start and the floor (bench/second_launch/floor.cpp: GTK
started and the same "ExecuteCallback" call) run alternately, each without arguments, so that
the first instance only shows and focuses its window for either. Figure: the median of each
run's whole time, from just before exec until the process has exited, and their ratio.
"""

import os
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import whole_process  # noqa: E402
from whole_process import START_PATH  # noqa: E402

TARGET_RATIO = 1.10
WARM_UP_RUNS = 3


@dataclass
class Subject:
    name: str
    program: str
    times: list[float] = field(default_factory=list)


def run_once(subject: Subject, env: dict[str, str]) -> float:
    started = time.monotonic()
    finished = subprocess.run([subject.program], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)
    elapsed = time.monotonic() - started
    if finished.returncode != 0 or finished.stderr:
        raise RuntimeError(f"{subject.name} exited with {finished.returncode}: "
                           f"{finished.stderr.decode(errors='replace')[-2000:]}")
    return elapsed


def measure(subjects: list[Subject], program: str, runs: int) -> None:
    with whole_process.sandbox_service() as (folder, service), \
            whole_process.fresh_desktop(folder) as desktop:
        first = desktop.start(program, env={"MIRVEX_DESKTOP_URL": None})
        service.wait_for("GET", path=START_PATH, since=first.started_at, timeout=60)
        service.wait_for_quiet(since=first.started_at, timeout=60)
        env = desktop.env()
        env.pop("MIRVEX_DESKTOP_URL", None)
        for _ in range(WARM_UP_RUNS):
            for subject in subjects:
                run_once(subject, env)
        for order in whole_process.turns(subjects, runs):
            for subject in order:
                subject.times.append(run_once(subject, env))
        if not first.alive:
            raise RuntimeError("the first instance ended during the benchmark")


def report(subjects: list[Subject], runs: int) -> None:
    load = ", ".join(f"{value:.1f}" for value in os.getloadavg())
    print(f"second launch, {runs} runs each, medians (load average {load} on "
          f"{os.cpu_count()} cores)")
    print(f"{'program':<14} {'whole run (ms)':>15}")
    for subject in subjects:
        print(f"{subject.name:<14} {statistics.median(subject.times) * 1000:>15.1f}")
    program, floor = subjects
    ratio = statistics.median(program.times) / statistics.median(floor.times)
    print(f"{'ratio':<14} {ratio:>15.2f}   (target: at most {TARGET_RATIO:.2f})")


def main() -> int:
    parser = whole_process.argument_parser(__doc__, runs=30)
    parser.add_argument("--program", required=True, type=whole_process.program)
    parser.add_argument("--floor", required=True, type=whole_process.program)
    options = parser.parse_args()
    subjects = [Subject("mirvex", options.program), Subject("floor", options.floor)]
    measure(subjects, options.program, options.runs)
    report(subjects, options.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())

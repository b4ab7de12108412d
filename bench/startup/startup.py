#!/usr/bin/env python3
"""Start-up of the program against a bare WebKitGTK window with the same window settings.

    bench/startup/startup.py --bare-window PATH [--program PATH] [--runs N]

Both run in the end-to-end sandbox against the stand-in web service, alternated within one
run, each in a fresh desktop session (X server, bus, empty home and XDG folders). Two figures
per program, as medians:
- start: from just before exec until the stand-in receives the request for the start URL;
- peak RSS: VmHWM of the UI process once the page has loaded (no request for a second).
Without --program only the bare window is measured.
"""

import statistics
import sys
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import whole_process  # noqa: E402
from whole_process import START_PATH, harness  # noqa: E402

TARGET_RATIO = 1.10


@dataclass
class Subject:
    name: str
    argv: list[str]
    starts: list[float]
    peaks: list[float]


def measure_once(subject: Subject, folder: Path, service: harness.WebService,
                 record: bool) -> None:
    with whole_process.fresh_desktop(folder) as desktop:
        app = desktop.start(*subject.argv, env={"MIRVEX_DESKTOP_URL": None})
        request = service.wait_for("GET", path=START_PATH, since=app.started_at, timeout=60)
        service.wait_for_quiet(since=app.started_at, timeout=60)
        peak_kib = int(app.status_field("VmHWM").split()[0])
        app.stop()
    if record:
        subject.starts.append(request["time"] - app.started_at)
        subject.peaks.append(peak_kib / 1024)


def measure(subjects: list[Subject], runs: int) -> None:
    with whole_process.sandbox_service() as (folder, service):
        for subject in subjects:
            measure_once(subject, folder, service, record=False)
        for order in whole_process.turns(subjects, runs):
            for subject in order:
                measure_once(subject, folder, service, record=True)


def report(subjects: list[Subject], runs: int) -> None:
    print(f"start-up, {runs} runs each, medians")
    print(f"{'program':<12} {'start (ms)':>11} {'peak RSS (MiB)':>15}")
    for subject in subjects:
        print(f"{subject.name:<12} {statistics.median(subject.starts) * 1000:>11.0f} "
              f"{statistics.median(subject.peaks):>15.1f}")
    if len(subjects) == 2:
        program, bare = subjects
        start = statistics.median(program.starts) / statistics.median(bare.starts)
        peak = statistics.median(program.peaks) / statistics.median(bare.peaks)
        print(f"{'ratio':<12} {start:>11.2f} {peak:>15.2f}   (target: at most {TARGET_RATIO:.2f})")


def main() -> int:
    parser = whole_process.argument_parser(__doc__, runs=10)
    parser.add_argument("--program", type=whole_process.program)
    parser.add_argument("--bare-window", required=True, type=whole_process.program)
    options = parser.parse_args()
    subjects = []
    if options.program:
        subjects.append(Subject("mirvex", [options.program], [], []))
    default_url = "https://" + harness.app_host() + START_PATH
    subjects.append(Subject("bare_window", [options.bare_window, default_url], [], []))
    measure(subjects, options.runs)
    report(subjects, options.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())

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

import argparse
import statistics
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPOSITORY / "tests" / "e2e"))

import harness  # noqa: E402

START_PATH = "/?surface=desktop"
TARGET_RATIO = 1.10


@dataclass
class Subject:
    name: str
    argv: list[str]
    starts: list[float]
    peaks: list[float]


def measure_once(subject: Subject, folder: Path, service: harness.WebService,
                 record: bool) -> None:
    with tempfile.TemporaryDirectory(dir=folder) as session_folder:
        root = Path(session_folder)
        with harness.Desktop(root / "desktop", harness.Tools(root / "tools")) as desktop:
            app = desktop.start(*subject.argv, env={"MIRVEX_DESKTOP_URL": None})
            request = service.wait_for("GET", path=START_PATH, since=app.started_at, timeout=60)
            service.wait_for_quiet(since=app.started_at, timeout=60)
            peak_kib = int(app.status_field("VmHWM").split()[0])
            app.stop()
    if record:
        subject.starts.append(request["time"] - app.started_at)
        subject.peaks.append(peak_kib / 1024)


def measure(subjects: list[Subject], runs: int, folder: Path) -> None:
    world = harness.World.prepare(folder)
    certificates = world.certificates
    with harness.WebService(folder / "service", certificates.server, certificates.key) as service:
        for subject in subjects:
            measure_once(subject, folder, service, record=False)
        for round_number in range(runs):
            # Alternate which program goes first, so that drift of the machine hits both alike.
            order = subjects if round_number % 2 == 0 else list(reversed(subjects))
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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--program")
    parser.add_argument("--bare-window", required=True)
    parser.add_argument("--runs", type=int, default=10)
    options = parser.parse_args()
    subjects = []
    if options.program:
        subjects.append(Subject("mirvex", [str(Path(options.program).resolve())], [], []))
    default_url = "https://" + harness.app_host() + START_PATH
    subjects.append(
        Subject("bare_window", [str(Path(options.bare_window).resolve()), default_url], [], []))
    harness.enter()
    with tempfile.TemporaryDirectory(prefix="mirvex-bench-") as folder:
        measure(subjects, options.runs, Path(folder))
    report(subjects, options.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())

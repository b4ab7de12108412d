"""`make fuzz` puts the short run's seconds back into the fuzz build whatever the long run's
outcome, and fails as the long run failed.

make runs here with recording stand-ins for cmake and ctest first on PATH, so nothing is
configured, built or fuzzed: each stand-in writes its arguments to a log, and ctest ends as the
case asks, passing, reporting a finding, or interrupted as by Ctrl-C.
"""

import os
import pathlib
import signal
import subprocess
import tempfile
import unittest

SOURCE_DIR = pathlib.Path(__file__).resolve().parents[2]
SHORT, LONG = "20", "600"

STAND_IN = """#!/bin/sh
echo "${0##*/} $*" >> "$STAND_IN_LOG"
[ "${0##*/}" = ctest ] || exit 0
case "$CTEST_OUTCOME" in
    finding) exit 8 ;;
    # The terminal sends SIGINT to the whole foreground group: make, its shell and ctest.
    interrupted) kill -INT 0; exit 1 ;;
esac
"""


class FuzzTarget(unittest.TestCase):
    def run_make(self, outcome: str) -> tuple[subprocess.CompletedProcess, list[str]]:
        folder = pathlib.Path(tempfile.mkdtemp(prefix="make-fuzz-"))
        self.addCleanup(subprocess.run, ["rm", "-rf", str(folder)])
        tools = folder / "bin"
        tools.mkdir()
        for name in ("cmake", "ctest"):
            (tools / name).write_text(STAND_IN)
            (tools / name).chmod(0o755)
        log = folder / "calls.log"
        env = {key: value for key, value in os.environ.items()
               if key not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        env.update(PATH=f"{tools}:{env['PATH']}", STAND_IN_LOG=str(log), CTEST_OUTCOME=outcome)
        # A session of its own, so that the interruption reaches make and not this test.
        done = subprocess.run(
            ["make", "--no-print-directory", "-C", str(SOURCE_DIR), "-o", "deps", "fuzz",
             f"FUZZ_BUILD={folder / 'fuzz'}", f"FUZZ_SECONDS={SHORT}",
             f"FUZZ_LONG_SECONDS={LONG}"],
            env=env, capture_output=True, text=True, timeout=120, start_new_session=True)
        return done, log.read_text().splitlines()

    def test_the_short_seconds_come_back_after_every_outcome(self):
        # Outcome of the long run, then make's exit status and what make says on stderr.
        cases = [
            ("passed", 0, ""),
            ("finding", 2, "fuzz] Error 8"),
            ("interrupted", -signal.SIGINT, "fuzz] Error 130"),
        ]
        for outcome, status, says in cases:
            with self.subTest(outcome=outcome):
                done, calls = self.run_make(outcome)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(says, done.stderr)
                # The long run is the only one, and the reset comes right after it.
                self.assertEqual([call.split()[0] for call in calls[-3:]],
                                 ["cmake", "ctest", "cmake"], calls)
                self.assertEqual(sum(call.startswith("ctest") for call in calls), 1, calls)
                self.assertTrue(calls[-3].endswith(f"-DFUZZ_SECONDS={LONG}"), calls)
                self.assertTrue(calls[-1].endswith(f"-DFUZZ_SECONDS={SHORT}"), calls)


if __name__ == "__main__":
    unittest.main()

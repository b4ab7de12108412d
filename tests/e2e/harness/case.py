"""The unittest side of the harness: `main` for each script and the `EndToEndTest` base class.

Every script is one sandbox; each of its tests gets a fresh stand-in service (with an empty
log and no routes), fresh tool stand-ins and a fresh desktop session.
"""

import faulthandler
import os
import sys
import tempfile
import unittest
from pathlib import Path
from typing import Optional

from .program import Running
from .sandbox import descendants, enter, processes
from .session import Desktop
from .standin import WebService
from .tools import Tools
from .waiting import wait_until
from .world import APP_HOST_VARIABLE, World

# Command-line options of the scripts, which ctest passes, carried into the sandbox as
# environment variables.
OPTIONS = {
    "--program": "MIRVEX_E2E_PROGRAM",
    "--faults-program": "MIRVEX_E2E_FAULTS_PROGRAM",
    "--bare-window": "MIRVEX_E2E_BARE_WINDOW",
    "--kill-mid-write": "MIRVEX_E2E_KILL_MID_WRITE",
    "--app-host": APP_HOST_VARIABLE,
}

# Seconds after which a test that is still running prints where every thread of the script
# stands: the script's own time limit is longer, so a hang shows its place in the output.
HANG_REPORT_AFTER = 200


def _take_options(argv: list[str]) -> list[str]:
    rest = [argv[0]]
    items = iter(argv[1:])
    for item in items:
        name, equals, value = item.partition("=")
        if name in OPTIONS:
            os.environ[OPTIONS[name]] = value if equals else next(items)
        else:
            rest.append(item)
    return rest


def main() -> None:
    """Run the calling script's tests inside a sandbox of their own."""
    sys.argv = _take_options(sys.argv)
    enter()
    with tempfile.TemporaryDirectory(prefix="mirvex-e2e-") as folder:
        World.prepare(Path(folder))
        result = unittest.main(module="__main__", argv=sys.argv, exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


def given_program(option: str) -> Optional[str]:
    """The path handed to the script with `option` (such as "--program"), if any."""
    return os.environ.get(OPTIONS[option]) or None


class EndToEndTest(unittest.TestCase):
    # Class settings a test class may change.
    window_manager = False
    real_tools: tuple[str, ...] = ()
    missing_tools: tuple[str, ...] = ()

    def setUp(self):
        faulthandler.dump_traceback_later(HANG_REPORT_AFTER)
        self.addCleanup(faulthandler.cancel_dump_traceback_later)
        self.world = World.current()
        folder = Path(self.enterContext(tempfile.TemporaryDirectory(dir=self.world.folder)))
        certificates = self.world.certificates
        self.service = self.enterContext(
            WebService(folder / "service", certificates.server, certificates.key))
        self.tools = Tools(folder / "tools", self.real_tools, self.missing_tools)
        self.desktop = self.enterContext(
            Desktop(folder / "desktop", self.tools, window_manager=self.window_manager))
        self.x11 = self.desktop.x11

    def program(self, option: str = "--program") -> str:
        """The program given with `option`; the test is skipped when the script got none."""
        path = given_program(option)
        if not path:
            self.skipTest(f"no {option} given")
        return path

    def start(self, *args: str, env: Optional[dict[str, Optional[str]]] = None,
              option: str = "--program") -> Running:
        """Start the program given with `option` in this test's desktop session."""
        return self.desktop.start(self.program(option), *args, env=env)

    def stop(self, app: Running) -> None:
        """Stop `app` and wait until it is wholly gone: its processes ended and the instance's
        bus name free, so that the next start is a first instance again."""
        app.stop()
        name = self.world.instance_bus_name
        wait_until(lambda: name not in self.desktop.bus_names(), 10, f"{name} to be released")
        self.assertNoStrays()

    def strays(self) -> list:
        """Processes of the sandbox that belong to no part of the harness."""
        found = processes()
        ours: set[int] = set()
        for pid in self.desktop.service_pids():
            ours |= descendants(pid, found)
        return [process for process in found if process.pid not in ours]

    def assertNoStrays(self, timeout: float = 10):
        """Every process the program started ends within `timeout` seconds."""
        try:
            wait_until(lambda: not self.strays(), timeout, "the program's processes to end")
        except AssertionError:
            self.fail("still running: " + "; ".join(" ".join(p.argv) for p in self.strays()))

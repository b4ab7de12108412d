"""Recording stand-ins for the desktop tools that the program starts.

Each stand-in appends {"tool", "args", "cwd", "time"} as one JSON line to the tools' log, stays
for the time a test set (none by default), as a tool that waits for what it started would, then
appends {"tool", "time"} to the exits' log and exits with the status a test set (0 by default).
A tool named in `real` keeps its system program; one named in `missing` cannot be found on the
search path at all.
"""

import json
import sys
from pathlib import Path
from typing import Optional

from .waiting import wait_until

TOOL_NAMES = ("xdg-open", "update-desktop-database", "xdg-mime")
SYSTEM_PATH = ("/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin")

_STAND_IN = """#!{python} -I
import json, os, sys, time
name, log, exits, status_file, delay_file = {name!r}, {log!r}, {exits!r}, {status!r}, {delay!r}
def append(path, record):
    fd = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    os.write(fd, (json.dumps(record) + "\\n").encode())
    os.close(fd)
append(log, {{"tool": name, "args": sys.argv[1:], "cwd": os.getcwd(), "time": time.monotonic()}})
if os.path.exists(delay_file):
    time.sleep(float(open(delay_file).read()))
append(exits, {{"tool": name, "time": time.monotonic()}})
sys.exit(int(open(status_file).read()) if os.path.exists(status_file) else 0)
"""


class Tools:
    def __init__(self, folder: Path, real: tuple[str, ...] = (), missing: tuple[str, ...] = ()):
        self.bin = folder / "bin"
        self.bin.mkdir(parents=True, exist_ok=True)
        self.log = folder / "tools.jsonl"
        self.log.write_text("")
        self.exits_log = folder / "tool-exits.jsonl"
        self.exits_log.write_text("")
        self.missing = missing
        for name in TOOL_NAMES:
            if name not in real and name not in missing:
                self._write_stand_in(name)
        self.search_path = ":".join([str(self.bin), *self._system_path(folder)])

    def _write_stand_in(self, name: str) -> None:
        script = self.bin / name
        script.write_text(_STAND_IN.format(python=sys.executable, name=name, log=str(self.log),
                                           exits=str(self.exits_log),
                                           status=str(self._status_file(name)),
                                           delay=str(self._delay_file(name))))
        script.chmod(0o755)

    def _status_file(self, name: str) -> Path:
        return self.bin / f".{name}.status"

    def _delay_file(self, name: str) -> Path:
        return self.bin / f".{name}.delay"

    def _system_path(self, folder: Path) -> list[str]:
        if not self.missing:
            return list(SYSTEM_PATH)
        # A view of the system folders without the missing tools, so that no search finds them.
        view = folder / "system-bin"
        view.mkdir(exist_ok=True)
        for directory in SYSTEM_PATH:
            for entry in Path(directory).iterdir() if Path(directory).is_dir() else ():
                link = view / entry.name
                if entry.name not in self.missing and not link.exists():
                    link.symlink_to(entry)
        return [str(view)]

    def set_status(self, name: str, status: int) -> None:
        """The exit status of the stand-in `name` from its next start on."""
        self._status_file(name).write_text(str(status))

    def set_delay(self, name: str, seconds: float) -> None:
        """How long the stand-in `name` stays before it exits, from its next start on."""
        self._delay_file(name).write_text(str(seconds))

    def calls(self, name: Optional[str] = None) -> list[dict]:
        records = [json.loads(line) for line in self.log.read_text().splitlines()]
        return [record for record in records if name is None or record["tool"] == name]

    def wait_for_call(self, name: str, count: int = 1, timeout: float = 30) -> list[dict]:
        """The first `count` calls of `name`, once that many have come."""
        calls = wait_until(lambda: len(self.calls(name)) >= count and self.calls(name), timeout,
                           f"{count} call(s) of {name}")
        return calls[:count]


    def exits(self, name: str) -> list[float]:
        """The time.monotonic() values at which the stand-in `name` was about to exit, in order."""
        records = [json.loads(line) for line in self.exits_log.read_text().splitlines()]
        return [record["time"] for record in records if record["tool"] == name]

    def wait_for_exit(self, name: str, count: int = 1, timeout: float = 30) -> list[float]:
        """The first `count` exit times of `name`, once that many stand-ins have exited."""
        return wait_until(lambda: len(self.exits(name)) >= count and self.exits(name), timeout,
                          f"{count} exit(s) of {name}")[:count]

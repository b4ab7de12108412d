"""Starting a process with its output in files, waiting for it and stopping it for good."""

import os
import signal
import subprocess
import time
from pathlib import Path
from typing import Optional

from .waiting import wait_until


class Running:
    """One started process. Its standard output and error go to files beside each other."""

    def __init__(self, argv: list[str], env: dict[str, str], folder: Path, name: str,
                 pass_fds: tuple[int, ...] = ()):
        folder.mkdir(parents=True, exist_ok=True)
        self.argv = argv
        self.stdout_path = folder / f"{name}.stdout"
        self.stderr_path = folder / f"{name}.stderr"
        with self.stdout_path.open("wb") as out, self.stderr_path.open("wb") as err:
            self.started_at = time.monotonic()
            self._popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                           stderr=err, pass_fds=pass_fds,
                                           start_new_session=True)
        self.pid = self._popen.pid

    @property
    def returncode(self) -> Optional[int]:
        return self._popen.poll()

    @property
    def alive(self) -> bool:
        return self._popen.poll() is None

    def wait(self, timeout: float = 30) -> int:
        """The exit status (negative: the signal that ended it); fails after `timeout` s."""
        try:
            return self._popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.argv[0]} still runs after {timeout:g} s") from None

    @property
    def stderr(self) -> str:
        return self.stderr_path.read_text(errors="replace")

    @property
    def stdout(self) -> str:
        return self.stdout_path.read_text(errors="replace")

    def status_field(self, name: str) -> str:
        """A field of /proc/<pid>/status, such as "VmHWM", while the process runs."""
        for line in Path(f"/proc/{self.pid}/status").read_text().splitlines():
            key, _, value = line.partition(":")
            if key == name:
                return value.strip()
        raise KeyError(name)

    def stop(self, grace: float = 5) -> None:
        """SIGTERM, then SIGKILL for its whole process group if it has not ended in `grace` s."""
        if self.alive:
            self._popen.send_signal(signal.SIGTERM)
            try:
                self._popen.wait(grace)
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self._popen.wait()


def read_line(fd: int, timeout: float, what: str) -> str:
    """One line from a pipe that a starting process writes to, such as a display number."""
    os.set_blocking(fd, False)
    data = b""

    def line_complete():
        nonlocal data
        try:
            data += os.read(fd, 4096)
        except BlockingIOError:
            pass
        return b"\n" in data

    wait_until(line_complete, timeout, what)
    return data.split(b"\n", 1)[0].decode()

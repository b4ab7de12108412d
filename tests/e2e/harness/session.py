"""One user's desktop session: home and XDG folders, a session bus and an X display.

`Desktop` owns every process it starts, the program under test included, and stops them all
when it is left.
"""

import os
import re
import shutil
import subprocess
from pathlib import Path
from typing import Optional

from .program import Running, read_line
from .tools import Tools
from .x11 import X11

SCREEN = (1920, 1080)
# Variables of the outer environment that a run keeps: sanitizer settings, locale.
KEPT_VARIABLES = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "LANG",
                  "LC_ALL")

# A session bus that starts no services of its own: a name nobody owns fails at once, so no
# helper that the bus would launch (accessibility, settings) outlives or slows a run.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Desktop:
    def __init__(self, folder: Path, tools: Tools, display: Optional[str] = None,
                 window_manager: bool = False):
        """With `display` (such as ":0") the session shows its windows there instead of on an
        X server of its own; `window_manager` runs openbox on its own X server."""
        self.folder = folder
        self.tools = tools
        self.home = folder / "home"
        self.data = folder / "data"
        self.config = folder / "config"
        self.cache = folder / "cache"
        self.runtime = folder / "runtime"
        self._display = display
        self._window_manager = window_manager
        self._services: list[Running] = []
        self._programs: list[Running] = []
        self.display = ""
        self.bus_address = ""

    def __enter__(self):
        for path in (self.home, self.data, self.config, self.cache):
            path.mkdir(parents=True, exist_ok=True)
        self.runtime.mkdir(mode=0o700, parents=True, exist_ok=True)
        try:
            self.display = self._display or self._start_x_server()
            self.bus_address = self._start_bus()
            if self._window_manager:
                if not shutil.which("openbox"):
                    raise RuntimeError("openbox is not installed (Debian package openbox)")
                self._services.append(Running(["openbox", "--sm-disable"], self.env(),
                                              self.folder / "logs", "openbox"))
                self.x11.wait_for_window_manager()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        for running in reversed(self._programs + self._services):
            running.stop()

    def _start_x_server(self) -> str:
        read_end, write_end = os.pipe()
        try:
            screen = f"{SCREEN[0]}x{SCREEN[1]}x24"
            argv = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten",
                    "tcp", "-noreset"]
            self._services.append(Running(argv, {"PATH": os.environ["PATH"]},
                                          self.folder / "logs", "xvfb", pass_fds=(write_end,)))
            os.close(write_end)
            return ":" + read_line(read_end, 20, "the X server's display number")
        finally:
            os.close(read_end)

    def _start_bus(self) -> str:
        config = self.folder / "session-bus.conf"
        config.write_text(BUS_CONFIG.format(socket=self.runtime / "bus"))
        read_end, write_end = os.pipe()
        try:
            argv = ["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile",
                    f"--print-address={write_end}"]
            self._services.append(Running(argv, self.env(bus=False), self.folder / "logs",
                                          "dbus-daemon", pass_fds=(write_end,)))
            os.close(write_end)
            return read_line(read_end, 20, "the session bus address")
        finally:
            os.close(read_end)

    def env(self, bus: bool = True, **extra: str) -> dict[str, str]:
        """The environment of a program in this session, with `extra` on top."""
        env = {name: os.environ[name] for name in KEPT_VARIABLES if name in os.environ}
        env.setdefault("LANG", "C.UTF-8")
        env.update({
            "PATH": self.tools.search_path,
            "HOME": str(self.home),
            "XDG_DATA_HOME": str(self.data),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "DISPLAY": self.display,
            "GDK_BACKEND": "x11",
            # No accessibility bus: nothing here would answer it.
            "NO_AT_BRIDGE": "1",
        })
        if self._display and "XAUTHORITY" in os.environ:
            env["XAUTHORITY"] = os.environ["XAUTHORITY"]
        elif self._display and (Path.home() / ".Xauthority").exists():
            env["XAUTHORITY"] = str(Path.home() / ".Xauthority")
        if bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def start(self, program: str, *args: str, env: Optional[dict[str, Optional[str]]] = None,
              name: Optional[str] = None) -> Running:
        """Start `program` in this session; `env` adds to (or, with None values, removes from)
        the session's environment. It is stopped when the session ends, if still running."""
        environment = self.env()
        for key, value in (env or {}).items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        label = name or f"{Path(program).name}-{len(self._programs) + 1}"
        running = Running([program, *args], environment, self.folder / "logs", label)
        self._programs.append(running)
        return running

    def bus_names(self) -> list[str]:
        """The names on the session bus now, unique ones included."""
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"],
            env=self.env(), capture_output=True, text=True, check=True).stdout
        return re.findall(r'string "([^"]*)"', reply)

    def service_pids(self) -> set[int]:
        """PIDs of the session's own services (X server, bus, window manager)."""
        return {service.pid for service in self._services if service.alive}

    @property
    def x11(self) -> X11:
        return X11(self.env())


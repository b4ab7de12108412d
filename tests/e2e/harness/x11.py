"""Reading windows through the X server with the ordinary X tools."""

import ctypes
import ctypes.util
import re
import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from .picture import Shot, read_ppm
from .waiting import wait_until

CLIENT_MESSAGE = 33
TOOL_TIMEOUT = 30


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


@dataclass(frozen=True)
class Geometry:
    x: int
    y: int
    width: int
    height: int


class X11:
    def __init__(self, env: dict[str, str]):
        self.env = env

    def _run(self, *argv: str, check: bool = True) -> subprocess.CompletedProcess:
        # An X tool that hangs fails the test that called it, not the whole script.
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, check=check,
                              timeout=TOOL_TIMEOUT)

    def windows(self, title: str) -> list[int]:
        """Ids of the mapped windows whose title is exactly `title`."""
        found = self._run("xdotool", "search", "--onlyvisible", "--name",
                          "^" + re.escape(title) + "$", check=False)
        return [int(line) for line in found.stdout.split()]

    def wait_for_window(self, title: str, timeout: float = 30) -> int:
        return wait_until(lambda: self.windows(title), timeout, f"a window titled {title!r}")[0]

    def geometry(self, window: int) -> Geometry:
        """The window's inside size and its position on the screen."""
        out = self._run("xdotool", "getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return Geometry(int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                        int(values["HEIGHT"]))

    def screen_size(self) -> tuple[int, int]:
        width, height = self._run("xdotool", "getdisplaygeometry").stdout.split()
        return int(width), int(height)

    def focused(self) -> Optional[int]:
        found = self._run("xdotool", "getwindowfocus", "-f", check=False)
        return int(found.stdout) if found.returncode == 0 else None

    def minimum_size(self, window: int) -> Optional[tuple[int, int]]:
        """The program-specified minimum size of WM_NORMAL_HINTS, if it sets one."""
        out = self._run("xprop", "-id", str(window), "WM_NORMAL_HINTS").stdout
        found = re.search(r"program specified minimum size: (\d+) by (\d+)", out)
        return (int(found[1]), int(found[2])) if found else None

    def resize(self, window: int, width: int, height: int) -> None:
        """Ask for a new size as a user's drag would: through the window manager, if any."""
        self._run("xdotool", "windowsize", str(window), str(width), str(height))

    def close(self, window: int) -> None:
        """Ask the window to close, as its close button does (WM_DELETE_WINDOW)."""
        xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.POINTER(_Event)]
        xlib.XFlush.argtypes = xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = xlib.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            raise AssertionError("cannot open display " + self.env["DISPLAY"])
        try:
            event = _Event()
            event.xclient.type = CLIENT_MESSAGE
            event.xclient.window = window
            event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
            xlib.XFlush(display)
        finally:
            xlib.XCloseDisplay(display)

    def click(self, window: int, x: float, y: float) -> None:
        """A real left click at (`x`, `y`) of the window's inside, in pixels."""
        self._run("xdotool", "mousemove", "--window", str(window), str(round(x)), str(round(y)),
                  "click", "1")

    def key(self, name: str) -> None:
        """A real press of the key `name` (an X keysym such as "End") where the focus is."""
        self._run("xdotool", "key", name)

    def screenshot(self, window: int, path: Path) -> Path:
        self._run("import", "-window", str(window), str(path))
        return path

    def shot(self, window: int, path: Path) -> Shot:
        """A screenshot of the window, taken through `path` (a .ppm file), as pixels."""
        return read_ppm(self.screenshot(window, path))

    def shot_when(self, window: int, path: Path, condition: Callable[[Shot], bool],
                  timeout: float, what: str) -> Shot:
        """The first screenshot of the window for which `condition` holds: the window has
        painted what the test waits for."""
        def taken():
            shot = self.shot(window, path)
            return shot if condition(shot) else None
        return wait_until(taken, timeout, what)

    def visible_windows(self) -> set[int]:
        """Ids of the mapped top-level windows, menus included."""
        found = self._run("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "",
                          check=False)
        return {int(line) for line in found.stdout.split()}

    def wait_for_page_input(self, window: int, x: float, y: float, timeout: float = 30) -> None:
        """Wait until the page in `window` has handled the input sent to it so far. The web
        process takes input in order, and opens the menu of a right click only once it has
        handled the click, and so all that came before; the menu is closed again with Escape.
        (`x`, `y`) must be a place of the page where a right click does nothing else."""
        shown = self.visible_windows()
        self._run("xdotool", "mousemove", "--window", str(window), str(round(x)), str(round(y)),
                  "click", "3")
        wait_until(lambda: self.visible_windows() - shown, timeout, "the page's context menu")
        self.key("Escape")
        wait_until(lambda: self.visible_windows() <= shown, timeout,
                   "the page's context menu to close")

    def wait_for_window_manager(self, timeout: float = 30) -> None:
        """Wait until a window manager manages the display: it has announced itself on the root
        window (_NET_SUPPORTING_WM_CHECK), as openbox does once it has taken the screen."""
        def announced():
            found = self._run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
            return "window id" in found.stdout
        wait_until(announced, timeout, "a window manager to manage the display")

    def usable(self) -> bool:
        return self._run("xdotool", "getdisplaygeometry", check=False).returncode == 0

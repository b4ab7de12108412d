"""The end-to-end harness: the real program in a sandbox of its own, against a stand-in web
service, on its own X server and session bus. See tests/e2e/README.md."""

from .browser import Visit, visit as browser_visit
from .case import EndToEndTest, given_program, main
from .product import Outcome, ProductService, first_answer
from .picture import Shot, read_ppm
from .program import Running
from .sandbox import INSIDE_VARIABLE, enter, processes
from .session import Desktop
from .standin import FAR_EXPIRES, REPORT_PREFIX, TEST_PREFIX, Response, WebService, cookies_of
from .tools import Tools
from .waiting import Timeout, wait_until
from .world import World, app_host
from .x11 import X11, Geometry

__all__ = [
    "Desktop", "EndToEndTest", "FAR_EXPIRES", "Geometry", "INSIDE_VARIABLE", "Outcome",
    "ProductService", "REPORT_PREFIX", "Response", "Running", "Shot", "TEST_PREFIX", "Timeout",
    "Tools", "Visit", "WebService", "World", "X11", "app_host", "browser_visit", "cookies_of",
    "enter", "first_answer", "given_program", "main", "processes", "read_ppm", "wait_until",
]

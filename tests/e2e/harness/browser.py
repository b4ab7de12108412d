"""The user's browser: headless Chromium, driven by tests/e2e/browser/visit.js.

A test hands it an address the program gave the desktop's opener; it follows that address as
the user's browser would and tells where the pages sent it, deep links included.
"""

import json
import os
import shutil
import subprocess
import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

SCRIPT = Path(__file__).resolve().parents[1] / "browser" / "visit.js"
DRIVER = SCRIPT.parent / "node_modules" / "playwright-core"
CHROMIUM = Path("/usr/bin/chromium")


@dataclass
class Visit:
    # Every address the top frame was sent to, the first included.
    navigations: list[str]
    # The first of them that began with the awaited prefix, if any.
    until: Optional[str]
    url: str
    text: str


def usable() -> Optional[str]:
    """Why the browser cannot run here, or None."""
    if not shutil.which("node"):
        return "node is not installed (scripts/install-deps)"
    if not CHROMIUM.exists():
        return "chromium is not installed (scripts/install-deps)"
    if not DRIVER.is_dir():
        return "playwright-core is not installed (scripts/install-deps)"
    return None


def visit(address: str, until: Optional[str] = None, timeout: float = 30,
          env: Optional[dict[str, str]] = None) -> Visit:
    """Open `address`; with `until`, wait for a navigation to an address beginning with it.
    The browser runs outside the test's desktop session by default, so that nothing it might
    hand to the desktop reaches the recording tools."""
    if env is None:
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": os.environ.get("HOME", "/root")}
    reason = usable()
    if reason:
        raise unittest.SkipTest(reason)
    argv = ["node", str(SCRIPT), address, "--timeout", str(int(timeout * 1000))]
    if until:
        argv += ["--until", until]
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout + 30)
    if done.returncode not in (0, 1):
        raise AssertionError(f"the browser failed ({done.returncode}): {done.stderr[-2000:]}")
    found = json.loads(done.stdout)
    return Visit(found["navigations"], found["until"], found["url"], found["text"])

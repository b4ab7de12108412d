"""Polling for a condition with a deadline."""

import time
from typing import Callable, TypeVar

T = TypeVar("T")
INTERVAL = 0.05


class Timeout(AssertionError):
    pass


def wait_until(condition: Callable[[], T], timeout: float, what: str) -> T:
    """The first truthy value of `condition`; raises Timeout naming `what` after `timeout` s."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(INTERVAL)

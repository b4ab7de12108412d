"""What the whole-process benchmarks share: their command lines, the end-to-end sandbox with the
stand-in web service, fresh desktop sessions, and the order in which the measured programs take
their turns."""

import argparse
import contextlib
import sys
import tempfile
from pathlib import Path
from typing import Iterator, Sequence, TypeVar

REPOSITORY = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPOSITORY / "tests" / "e2e"))

import harness  # noqa: E402

# The path of the program's start URL, the request that ends a start.
START_PATH = "/?surface=desktop"

Subject = TypeVar("Subject")


def argument_parser(doc: str, runs: int) -> argparse.ArgumentParser:
    """A parser described by the first line of the script's `doc`, with its --runs option."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--runs", type=int, default=runs)
    return parser


def program(path: str) -> str:
    """A program argument as an absolute path, which holds in the sessions' other folders."""
    return str(Path(path).resolve())


@contextlib.contextmanager
def sandbox_service() -> Iterator[tuple[Path, harness.WebService]]:
    """Enters the end-to-end sandbox (the first call re-executes the script there) and yields a
    scratch folder together with the stand-in web service, both gone when the block ends."""
    harness.enter()
    with tempfile.TemporaryDirectory(prefix="mirvex-bench-") as name:
        folder = Path(name)
        certificates = harness.World.prepare(folder).certificates
        with harness.WebService(folder / "service", certificates.server,
                                certificates.key) as service:
            yield folder, service


@contextlib.contextmanager
def fresh_desktop(folder: Path) -> Iterator[harness.Desktop]:
    """A desktop session (X server, bus, empty home and XDG folders) of its own below `folder`."""
    with tempfile.TemporaryDirectory(dir=folder) as name:
        root = Path(name)
        with harness.Desktop(root / "desktop", harness.Tools(root / "tools")) as desktop:
            yield desktop


def turns(subjects: Sequence[Subject], runs: int) -> Iterator[Sequence[Subject]]:
    """The order of each of `runs` rounds: the subjects take turns at going first, so that drift
    of the machine hits them alike."""
    for round_number in range(runs):
        yield subjects if round_number % 2 == 0 else list(reversed(subjects))

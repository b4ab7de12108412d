"""The sandbox every end-to-end run lives in: its own mount, network and PID namespaces.

A script calls `enter()` first; it re-executes the script under `unshare` as PID 1 of a new PID
namespace, so that every process the run starts dies with it, whatever way it ends. Inside,
`Network` gives the run its own loopback, a documentation address on a veth pair (GLib's resolver
asks getaddrinfo with AI_ADDRCONFIG, which gives no IPv4 answer while only loopback has an
address), a hosts file for the product's names and a CA bundle that trusts the stand-in service.
"""

import os
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

INSIDE_VARIABLE = "MIRVEX_E2E_SANDBOX"
CA_BUNDLE = Path("/etc/ssl/certs/ca-certificates.crt")
HOSTS_FILE = Path("/etc/hosts")
VETH_ADDRESS = "192.0.2.1/32"
X11_SOCKETS = "/tmp/.X11-unix"


def enter(private_x11: bool = True) -> None:
    """Re-execute this script inside fresh namespaces, unless it already runs in them.

    With `private_x11`, /tmp/.X11-unix is a fresh tmpfs, so the X servers of parallel runs never
    meet; their lock files may (the PIDs in them mean nothing across PID namespaces), which is
    harmless while each run has its own socket folder and network namespace.
    """
    if os.environ.get(INSIDE_VARIABLE) == "1":
        return
    env = dict(os.environ, **{INSIDE_VARIABLE: "1"})
    inner = [sys.executable, *sys.argv]
    if private_x11:
        mount = f"mkdir -p {X11_SOCKETS} && mount -t tmpfs -o mode=1777 tmpfs {X11_SOCKETS}"
        inner = ["sh", "-c", mount + ' && exec "$@"', "sh", *inner]
    command = ["unshare", "--mount", "--net", "--pid", "--fork", "--kill-child", "--mount-proc"]
    sys.stdout.flush()
    sys.stderr.flush()
    os.execvpe("unshare", [*command, "--", *inner], env)


def _run(*argv: str) -> None:
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)


@dataclass(frozen=True)
class Process:
    pid: int
    ppid: int
    state: str
    argv: list[str]


def processes() -> list[Process]:
    """Every live process of this PID namespace but the caller; zombies are not running."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            stat = (entry / "stat").read_text()
            cmdline = (entry / "cmdline").read_bytes()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2 :].split()
        if fields[0] == "Z":
            continue
        argv = [part.decode(errors="replace") for part in cmdline.split(b"\0") if part]
        found.append(Process(int(entry.name), int(fields[1]), fields[0], argv))
    return found


def descendants(root: int, among: list[Process]) -> set[int]:
    """The PIDs of `root` and everything below it."""
    children: dict[int, list[int]] = {}
    for process in among:
        children.setdefault(process.ppid, []).append(process.pid)
    found, todo = set(), [root]
    while todo:
        pid = todo.pop()
        found.add(pid)
        todo.extend(children.get(pid, []))
    return found


class Network:
    """Loopback, the veth address, the hosts file and the CA bundle of one sandbox."""

    def __init__(self, folder: Path, hosts: list[str]):
        self.folder = folder
        self.hosts = hosts

    def bring_up(self) -> None:
        _run("ip", "link", "set", "lo", "up")
        _run("ip", "link", "add", "e2e0", "type", "veth", "peer", "name", "e2e1")
        _run("ip", "addr", "add", VETH_ADDRESS, "dev", "e2e0")
        _run("ip", "link", "set", "e2e0", "up")
        _run("ip", "link", "set", "e2e1", "up")
        hosts = self.folder / "hosts"
        names = " ".join(self.hosts)
        hosts.write_text(f"127.0.0.1 localhost\n::1 localhost\n127.0.0.1 {names}\n")
        _run("mount", "--bind", str(hosts), str(HOSTS_FILE))

    def trust(self, ca_certificate: Path) -> None:
        """Make the system bundle, as every TLS client here reads it, include `ca_certificate`."""
        bundle = self.folder / "ca-certificates.crt"
        bundle.write_bytes(CA_BUNDLE.read_bytes() + b"\n" + ca_certificate.read_bytes())
        _run("mount", "--bind", str(bundle), str(CA_BUNDLE))

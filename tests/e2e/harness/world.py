"""The sandbox-wide part of a run: its hosts, network and certificates, made once per sandbox."""

import os
from dataclasses import dataclass
from pathlib import Path

from .certs import Certificates, make_certificates
from .sandbox import Network

APP_HOST_VARIABLE = "MIRVEX_APP_HOST"
DEFAULT_APP_HOST = "mirvex.app"
WORLD_VARIABLE = "MIRVEX_E2E_WORLD"


def app_host() -> str:
    return os.environ.get(APP_HOST_VARIABLE, DEFAULT_APP_HOST)


@dataclass(frozen=True)
class World:
    folder: Path
    hosts: list[str]
    certificates: Certificates

    @property
    def app_host(self) -> str:
        return self.hosts[0]

    @property
    def instance_bus_name(self) -> str:
        """The bus name that the running instance owns: APP_IDENTIFIER + ".SingleInstance"."""
        identifier = ".".join(reversed(self.app_host.split("."))) + ".desktop"
        return identifier + ".SingleInstance"

    def url(self, path: str = "/", host: str = "") -> str:
        """An https address on `host` (default APP_HOST) of the stand-in service."""
        return "https://" + (host or self.app_host) + path

    @staticmethod
    def prepare(folder: Path) -> "World":
        """Set up the network and trust of the sandbox we are in; call it once per sandbox."""
        host = app_host()
        hosts = [host, "www." + host]
        certificates = make_certificates(folder / "certificates", hosts)
        network = Network(folder, hosts)
        network.bring_up()
        network.trust(certificates.ca)
        os.environ[WORLD_VARIABLE] = str(folder)
        return World(folder, hosts, certificates)

    @staticmethod
    def current() -> "World":
        """The World that `prepare` made in this sandbox."""
        folder = Path(os.environ[WORLD_VARIABLE])
        host = app_host()
        certificates = folder / "certificates"
        return World(folder, [host, "www." + host],
                     Certificates(certificates / "ca.crt", certificates / "server.crt",
                                  certificates / "server.key"))

"""The command access check by the origin of the main window's page: only the product's https
origins without an explicit port are admitted; every other page is refused every command but
the channel-fetch command, and a child frame of another origin gets no page API at all."""

import http.server
import json
import subprocess
import tempfile
import threading
import urllib.parse
from pathlib import Path

import harness

FIXTURES = Path(__file__).resolve().parent / "fixtures"
OTHER_PORT = 8443
COMMANDS = {
    "windowTitle": "plugin:window|title",
    "appVersion": "plugin:app|version",
    "openExternal": "open_external",
    "windowClose": "plugin:window|close",
    "windowSetTitle": "plugin:window|set_title",
    "deepLinkRegister": "plugin:deep-link|register",
    "noPrefix": "window|title",
    "noBar": "plugin:window",
    "trayNew": "plugin:tray|new",
    "getCurrent": "plugin:deep-link|get_current",
    "isRegistered": "plugin:deep-link|is_registered",
}
NOTHING_TO_FETCH = {"rejected": "no channel message of that id waits for this web view"}


def refused_everything() -> dict:
    findings = {name: {"rejected": f"Command {command} not allowed by ACL"}
                for name, command in COMMANDS.items()}
    findings.update(hasApi=True, channelFetch=NOTHING_TO_FETCH)
    return findings


def server_certificate(world, folder: Path) -> tuple[Path, Path]:
    """A certificate of the test CA for 127.0.0.1 and APP_HOST, for the server on another port."""
    ca = world.certificates.ca
    ca_key = ca.with_name("ca.key")
    key, request, certificate = folder / "other.key", folder / "other.csr", folder / "other.crt"
    extensions = folder / "other.ext"
    extensions.write_text("basicConstraints=critical,CA:FALSE\nextendedKeyUsage=serverAuth\n"
                          f"subjectAltName=IP:127.0.0.1,DNS:{world.app_host}\n")
    run = lambda *argv: subprocess.run(["openssl", *argv], check=True, capture_output=True)
    run("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", str(key), "-out", str(request), "-subj", "/CN=127.0.0.1")
    run("x509", "-req", "-in", str(request), "-CA", str(ca), "-CAkey", str(ca_key),
        "-CAcreateserial", "-out", str(certificate), "-days", "2", "-extfile", str(extensions))
    return certificate, key


class PlainService:
    """The fixtures over plain http on port 80, and the reports that pages post there."""

    def __init__(self):
        self.reports: dict[str, dict] = {}
        self.arrived = threading.Condition()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                name = urllib.parse.urlsplit(self.path).path.removeprefix(harness.TEST_PREFIX)
                path = FIXTURES / name
                if "/" in name or not path.is_file():
                    self.send_error(404)
                    return
                body = path.read_bytes()
                self.send_response(200)
                kind = "text/html" if name.endswith(".html") else "text/javascript"
                self.send_header("Content-Type", kind + "; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                name = urllib.parse.unquote(self.path.removeprefix(harness.REPORT_PREFIX))
                length = int(self.headers.get("Content-Length", "0"))
                with service.arrived:
                    service.reports[name] = json.loads(self.rfile.read(length))
                    service.arrived.notify_all()
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 80), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()

    def wait_for_report(self, name: str, timeout: float = 30) -> dict:
        with self.arrived:
            if not self.arrived.wait_for(lambda: name in self.reports, timeout):
                raise AssertionError(f"no report {name} over plain http")
            return self.reports[name]


class OtherOrigins(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        folder = Path(self.enterContext(tempfile.TemporaryDirectory(dir=self.world.folder)))
        certificate, key = server_certificate(self.world, folder)
        self.other = self.enterContext(
            harness.WebService(folder / "other", certificate, key, ("127.0.0.1", OTHER_PORT)))
        self.plain = self.enterContext(PlainService())

    def hop_to(self, address: str):
        """The main window, started on the product's origin, then taken to `address`."""
        return self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "page-api-hop.html?to=" + urllib.parse.quote(address, safe=""))})

    def fixture(self, origin: str, report: str) -> str:
        return f"{origin}{harness.TEST_PREFIX}page-api.html?report={report}"

    def test_pages_off_the_product_origins_are_refused_all_but_the_channel_fetch(self):
        host = self.world.app_host
        for origin, report, service in (
                (f"http://{host}", "plain-http", self.plain),
                (f"https://{host}:{OTHER_PORT}", "other-port", self.other),
                (f"https://127.0.0.1:{OTHER_PORT}", "other-host", self.other)):
            with self.subTest(origin):
                app = self.hop_to(self.fixture(origin, report))
                self.assertEqual(service.wait_for_report(report), refused_everything())
                self.stop(app)
        self.assertEqual(self.tools.calls("xdg-open"), [])

    def test_the_default_port_spelled_out_is_the_product_origin(self):
        app = self.hop_to(self.fixture(f"https://{self.world.app_host}:443", "default-port"))
        findings = self.service.wait_for_report("default-port", since=app.started_at)
        self.assertEqual(findings["windowTitle"], {"resolved": "mirvex"})
        self.assertEqual(findings["openExternal"], {"resolved": None})
        self.assertEqual(findings["windowClose"],
                         {"rejected": "Command plugin:window|close not allowed by ACL"})
        self.stop(app)

    def test_a_child_frame_of_another_host_has_no_api_and_its_forgery_fails(self):
        child = urllib.parse.quote(f"https://127.0.0.1:{OTHER_PORT}", safe="")
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            f"{harness.TEST_PREFIX}page-api-frame.html?child={child}")})
        findings = self.other.wait_for_report("page-api-child", since=app.started_at)
        self.assertFalse(findings["hasApi"])
        self.assertIn(findings["forged"], ("pending", "failed"))
        self.stop(app)
        if findings["forged"] == "pending":
            self.assertEqual(app.stderr.count("but received 0123456789abcdef0123456789abcdef\n"), 1)


if __name__ == "__main__":
    harness.main()

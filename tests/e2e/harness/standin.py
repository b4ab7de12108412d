"""The stand-in for the product's web service: HTTPS on 127.0.0.1:443.

It serves the page set (public/ of the repository, as the web service would), the test
fixtures under `TEST_PREFIX`, and the /api answers a test configures with `route`. Every
request it sees goes to its log as one JSON line (time, method, host, path with query,
headers, body), which tests read with `requests` and `wait_for`. Fixture pages post their
findings as JSON to `TEST_PREFIX + "report/<name>"`.
"""

import json
import socket
import ssl
import threading
import time
import traceback
import urllib.parse
from dataclasses import dataclass, field
from email.utils import formatdate
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from typing import Callable, Optional

from .waiting import wait_until

REPOSITORY = Path(__file__).resolve().parents[3]
PUBLIC = REPOSITORY / "public"
FIXTURES = Path(__file__).resolve().parents[1] / "fixtures"
TEST_PREFIX = "/__e2e__/"
REPORT_PREFIX = TEST_PREFIX + "report/"
# Far enough that the cookie outlives any run, near enough for every cookie parser.
FAR_EXPIRES = formatdate(time.time() + 10 * 365 * 86400, usegmt=True)
PLACEHOLDER_PAGE = b"<!doctype html><title>mirvex stand-in</title><p>The page set is empty.</p>\n"
PAGE_REPORT = "page"
WATCHER_TAG = f'<script src="{TEST_PREFIX}roads-watch.js"></script>'.encode()


@dataclass
class Response:
    status: int = 200
    body: bytes = b""
    content_type: str = "application/json"
    headers: list[tuple[str, str]] = field(default_factory=list)
    # Close the connection instead of answering: the page sees a network failure.
    dropped: bool = False

    @staticmethod
    def json(value, status: int = 200, headers: Optional[list[tuple[str, str]]] = None):
        return Response(status, json.dumps(value).encode(), "application/json", headers or [])

    @staticmethod
    def network_failure():
        return Response(dropped=True)


# A route answers a logged request (the dict written to the log) with a Response.
Handler = Callable[[dict], Response]

# What every visitor gets from the endpoints that pages call as they load, beside those of
# the product's roads (product.py); a test replaces any of them with `route`.
DEFAULT_ROUTES: dict[tuple[str, str], Response] = {
    ("GET", "/api/runtime"): Response.json({}),
    ("POST", "/api/analytics"): Response.json({"ok": True}),
    ("POST", "/api/analytics/events"): Response.json({"ok": True}),
}


class RequestLog:
    """The JSON-lines file of every request, and waiting on it."""

    def __init__(self, path: Path):
        self.path = path
        self._lock = threading.Lock()
        path.write_text("")

    def append(self, entry: dict) -> None:
        line = json.dumps(entry) + "\n"
        with self._lock, self.path.open("a") as log:
            log.write(line)

    def entries(self) -> list[dict]:
        with self._lock:
            text = self.path.read_text()
        return [json.loads(line) for line in text.splitlines()]


class WebService:
    def __init__(self, folder: Path, certificate: Path, key: Path,
                 address: tuple[str, int] = ("127.0.0.1", 443)):
        folder.mkdir(parents=True, exist_ok=True)
        self.log = RequestLog(folder / "requests.jsonl")
        self._routes: dict[tuple[str, str], Handler] = {}
        self._routes_lock = threading.Lock()
        self.watching = False
        for (method, path), response in DEFAULT_ROUTES.items():
            self.route(method, path, response)
        # Imported here: the product's endpoints are built on this module's Response.
        from .product import ProductService
        self.product = ProductService(self)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        context.set_alpn_protocols(["http/1.1"])
        self._server = _Server(address, _RequestHandler, context, self)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()

    def route(self, method: str, path: str, answer: "Response | Handler") -> None:
        """Answer `method` requests for `path` (query ignored) with a fixed Response or a
        handler of the logged request."""
        handler = answer if callable(answer) else (lambda _request: answer)
        with self._routes_lock:
            self._routes[(method, path)] = handler

    def handler_for(self, method: str, path: str) -> Optional[Handler]:
        with self._routes_lock:
            return self._routes.get((method, path))

    def watch_pages(self) -> None:
        """From now on, the site's HTML pages carry fixtures/roads-watch.js, which reports what
        the page shows (report "page": url, title, visible text, root "data-surface",
        devicePixelRatio, and the place of each visible link and button) after every change."""
        self.watching = True

    def page_reports(self, since: float = 0) -> list[dict]:
        """What watched pages reported, in order."""
        return [json.loads(request["body"])
                for request in self.requests("POST", path=REPORT_PREFIX + PAGE_REPORT,
                                             since=since)]

    def wait_for_page(self, shows: str, since: float = 0, timeout: float = 30,
                      path: Optional[str] = None) -> dict:
        """The first report of a watched page whose visible text holds `shows` (and whose
        address has the path `path`, when given)."""
        def matching():
            return [report for report in self.page_reports(since)
                    if shows in report["text"]
                    and (path is None or urllib.parse.urlsplit(report["url"]).path == path)]

        return wait_until(matching, timeout, f"a page showing {shows!r}")[0]

    def requests(self, method: Optional[str] = None, host: Optional[str] = None,
                 path: Optional[str] = None, since: float = 0) -> list[dict]:
        """Logged requests, in arrival order, matching every criterion given; `since` is a
        time.monotonic() value, such as a program's `started_at`."""
        return [entry for entry in self.log.entries()
                if entry["time"] >= since
                and (method is None or entry["method"] == method)
                and (host is None or entry["host"] == host)
                and (path is None or entry["path"] == path)]

    def wait_for(self, method: Optional[str] = None, host: Optional[str] = None,
                 path: Optional[str] = None, since: float = 0, timeout: float = 30,
                 what: str = "") -> dict:
        """The first logged request that matches; fails after `timeout` seconds."""
        description = what or f"a request {method or '*'} {host or '*'}{path or ''}"
        found = wait_until(lambda: self.requests(method, host, path, since), timeout,
                           description)
        return found[0]

    def wait_for_report(self, name: str, host: Optional[str] = None, since: float = 0,
                        timeout: float = 30) -> dict:
        """The findings that a fixture page posted under `name`, parsed."""
        request = self.wait_for("POST", host, REPORT_PREFIX + name, since, timeout,
                                f"the page's report {name!r}")
        return json.loads(request["body"])

    def wait_for_quiet(self, quiet: float = 1.0, since: float = 0, timeout: float = 30) -> None:
        """Wait until no request has come for `quiet` seconds: the page and what it loads
        have been fetched. The first request after `since` must have come already."""
        def settled():
            latest = max(entry["time"] for entry in self.requests(since=since))
            return time.monotonic() - latest >= quiet

        wait_until(settled, timeout, f"{quiet:g} s without requests")


def cookies_of(request: dict) -> dict[str, str]:
    """The cookies that a logged request carried."""
    cookies = {}
    for piece in request["headers"].get("cookie", "").split(";"):
        name, _, value = piece.strip().partition("=")
        if name:
            cookies[name] = value
    return cookies


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, handler, context: ssl.SSLContext, service: WebService):
        self.ssl_context = context
        self.service = service
        super().__init__(address, handler)

    def finish_request(self, request, client_address):
        # The handshake runs here, on the request's own thread, so that a slow or failing
        # client never holds up the accept loop.
        try:
            tls = self.ssl_context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        with tls:
            self.RequestHandlerClass(tls, client_address, self)


class _RequestHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server: _Server

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self._handle()

    def do_POST(self):
        self._handle()

    def do_PUT(self):
        self._handle()

    def do_DELETE(self):
        self._handle()

    def do_OPTIONS(self):
        self._handle()

    def do_HEAD(self):
        self._handle()

    def _handle(self):
        entry = self._log_entry()
        self.server.service.log.append(entry)
        self._send(self._answer(entry))

    def _log_entry(self) -> dict:
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        headers: dict[str, str] = {}
        for name, value in self.headers.items():
            key = name.lower()
            headers[key] = headers[key] + ", " + value if key in headers else value
        return {
            "time": time.monotonic(),
            "method": self.command,
            "host": _host_name(headers.get("host", "")),
            "path": self.path,
            "headers": headers,
            "body": body.decode("utf-8", errors="replace"),
        }

    def _answer(self, entry: dict) -> Response:
        address = urllib.parse.urlsplit(entry["path"])
        path = address.path
        handler = self.server.service.handler_for(entry["method"], path)
        if handler:
            try:
                return handler(entry)
            except Exception as error:
                # A broken route shows up as an answer the test can see, not as a hung page.
                traceback.print_exc()
                return Response.json({"error": f"the stand-in's route failed: {error!r}"}, 500)
        if path.startswith(TEST_PREFIX):
            return _test_answer(entry, path[len(TEST_PREFIX) :])
        if path.startswith("/api/"):
            return Response.json({"error": "the stand-in has no answer for " + path}, 404)
        page = _static(PUBLIC, path, fallback_root=True, query=address.query)
        if self.server.service.watching and page.content_type.startswith("text/html"):
            page.body = _with_watcher(page.body)
        return page

    def _send(self, response: Response) -> None:
        if response.dropped:
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        self.send_response(response.status)
        self.send_header("Content-Type", response.content_type)
        self.send_header("Content-Length", str(len(response.body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in response.headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(response.body)


def _host_name(host: str) -> str:
    """The Host header without its port."""
    if host.startswith("["):
        return host[: host.find("]") + 1]
    return host.rsplit(":", 1)[0]


def _with_watcher(page: bytes) -> bytes:
    """The page with the watcher's script at the end of its head (or at its start)."""
    end = page.lower().find(b"</head>")
    at = end if end >= 0 else 0
    return page[:at] + WATCHER_TAG + page[at:]


def _test_answer(entry: dict, rest: str) -> Response:
    if rest.startswith("report/"):
        return Response.json({"ok": True})
    if rest == "set-cookie":
        query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(entry["path"]).query))
        cookie = (f"{query['name']}={query['value']}; Expires={FAR_EXPIRES}; Path=/; Secure; "
                  "SameSite=Lax")
        page = _static(FIXTURES, "/cookie-set.html", fallback_root=False)
        page.headers.append(("Set-Cookie", cookie))
        return page
    return _static(FIXTURES, "/" + rest, fallback_root=False)


# The web service's types by suffix; the page set needs no more than these. Text types carry
# their charset, as a web server's configuration would give it.
SUFFIX_TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".xml": "application/xml",
    ".txt": "text/plain; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/vnd.microsoft.icon",
    ".webm": "video/webm",
    ".mp4": "video/mp4",
}


def _static(root: Path, path: str, fallback_root: bool, query: str = "") -> Response:
    """A file under `root`: a folder answers with its index.html (and, named without its
    trailing "/", with a redirect there, so that the page's relative links resolve inside
    it); a missing file answers 404 with the site's own not-found page when it has one."""
    try:
        found = _file_for(root, path, query)
    except (OSError, ValueError):
        # A name no file can have (too long, a NUL byte) names no page either.
        return _not_found(root)
    if isinstance(found, Response):
        return found
    if found:
        kind = SUFFIX_TYPES.get(found.suffix.lower(), "application/octet-stream")
        return Response(200, found.read_bytes(), kind)
    if fallback_root and path == "/":
        return Response(200, PLACEHOLDER_PAGE, "text/html; charset=utf-8")
    return _not_found(root)


def _file_for(root: Path, path: str, query: str) -> "Path | Response | None":
    """The file that `path` names under `root`, the redirect of a folder named without its
    trailing "/", or None."""
    relative = urllib.parse.unquote(path).lstrip("/")
    target = (root / relative).resolve()
    if not target.is_relative_to(root.resolve()):
        return None
    if target.is_dir():
        if not path.endswith("/"):
            location = path + "/" + ("?" + query if query else "")
            return Response(301, b"", "text/plain", [("Location", location)])
        target = target / "index.html"
    return target if target.is_file() else None


def _not_found(root: Path) -> Response:
    page = root / "404.html"
    if page.is_file():
        return Response(404, page.read_bytes(), SUFFIX_TYPES[".html"])
    return Response(404, b"not found\n", "text/plain")

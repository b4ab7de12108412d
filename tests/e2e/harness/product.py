"""The product's web service behind /api, as far as the pages' desktop roads rely on it.

`ProductService` keeps the state a real service would (sign-in codes it issued, sessions,
checkouts) and answers each endpoint with the `Outcome` that a test chose for it:

    service.product.answer(EXCHANGE, Outcome.ERROR, error="The code was used already.")
    service.product.answer(POLAR_CONFIRM, Outcome.PENDING, pending=2)

Every endpoint starts at `Outcome.SUCCESS`. The Google sign-in is cut short: the service signs
the visitor in at once, and on the desktop surface ends with an auth callback link in a 302's
Location, the link that a browser would hand to the desktop. The payment provider is one
stand-in page that "pays" at once and sends the browser back to the payment return page.
"""

import enum
import http.client
import itertools
import json
import threading
import urllib.parse
from dataclasses import dataclass
from typing import Optional

from .standin import TEST_PREFIX, Response

SESSION = "/api/auth/session"
GOOGLE = "/api/auth/google"
EXCHANGE = "/api/auth/desktop/exchange"
CHECKOUT = "/api/checkout"
POLAR_CONFIRM = "/api/polar/confirm"
CREEM_CONFIRM = "/api/creem/confirm"
POLAR_STATUS = "/api/polar/status"
CREEM_STATUS = "/api/creem/status"
# The payment provider's checkout page; checkoutUrl points here.
PROVIDER_CHECKOUT = TEST_PREFIX + "provider/checkout"

SESSION_COOKIE = "mirvex_session"
USER = {"id": "user-1", "email": "ada@example.test", "name": "Ada Tester"}
SIGNED_OUT_SESSION = {"authenticated": False, "googleConfigured": True, "user": None,
                      "billing": None}
NOT_JSON_BODY = b"<!doctype html><title>Bad gateway</title><p>upstream failed</p>\n"


class Outcome(enum.Enum):
    SUCCESS = "success"
    # 202 for the first `pending` requests, then success.
    PENDING = "pending"
    # 401 with `signInPath` (checkout) or with `error` (other endpoints).
    SIGN_IN_REQUIRED = "sign-in required"
    # `status` with the JSON `error` text.
    ERROR = "error"
    # `status` with an empty JSON object: the page falls back to its own text.
    UNTOLD_ERROR = "untold error"
    # 200 with an HTML body.
    NOT_JSON = "not json"
    # The connection is closed without an answer.
    NETWORK_FAILURE = "network failure"


@dataclass
class Scenario:
    outcome: Outcome = Outcome.SUCCESS
    pending: int = 1
    error: str = "The stand-in refused this request."
    status: int = 400
    # Confirmation answers: whether the payment is bound to an account already.
    account_attached: bool = True
    claim_pending: bool = False


def read_json(request: dict) -> dict:
    """The request's JSON object, or {} for a body that is none."""
    try:
        value = json.loads(request["body"] or "{}")
    except ValueError:
        return {}
    return value if isinstance(value, dict) else {}


def query_of(request: dict) -> dict[str, str]:
    """The first value of each key of the request's query."""
    pairs = urllib.parse.parse_qsl(urllib.parse.urlsplit(request["path"]).query,
                                   keep_blank_values=True)
    found: dict[str, str] = {}
    for key, value in pairs:
        found.setdefault(key, value)
    return found


def session_of(request: dict) -> str:
    for piece in request["headers"].get("cookie", "").split(";"):
        name, _, value = piece.strip().partition("=")
        if name == SESSION_COOKIE:
            return value
    return ""


class ProductService:
    def __init__(self, service):
        self._lock = threading.Lock()
        self._scenarios: dict[str, Scenario] = {}
        self._asked: dict[str, int] = {}
        self._numbers = itertools.count(1)
        self._sessions: set[str] = set()
        # Issued sign-in code -> the return path it was issued for.
        self.codes: dict[str, str] = {}
        # Checkout id -> the body of the checkout request that made it.
        self.checkouts: dict[str, dict] = {}
        self.google_configured = True
        service.route("GET", SESSION, self._session)
        service.route("GET", GOOGLE, self._google)
        service.route("POST", EXCHANGE, self._exchange)
        service.route("POST", CHECKOUT, self._checkout)
        for path in (POLAR_CONFIRM, CREEM_CONFIRM, POLAR_STATUS, CREEM_STATUS):
            service.route("POST", path, self._confirmation(path))
        service.route("GET", PROVIDER_CHECKOUT, self._provider_checkout)

    def answer(self, endpoint: str, outcome: Outcome, **details) -> None:
        """Answer `endpoint` (one of the paths above) with `outcome` from now on."""
        with self._lock:
            self._scenarios[endpoint] = Scenario(outcome, **details)
            self._asked[endpoint] = 0

    def signed_in(self) -> bool:
        """Whether any visitor holds a session."""
        with self._lock:
            return bool(self._sessions)

    def _take(self, endpoint: str) -> tuple[Scenario, int]:
        """The scenario of `endpoint` and how many requests it had before this one."""
        with self._lock:
            scenario = self._scenarios.get(endpoint, Scenario())
            asked = self._asked.get(endpoint, 0)
            self._asked[endpoint] = asked + 1
            return scenario, asked

    def _new_session(self) -> tuple[str, str]:
        """A session id and the Set-Cookie value that hands it to the visitor."""
        session = f"s-{next(self._numbers)}"
        with self._lock:
            self._sessions.add(session)
        return session, f"{SESSION_COOKIE}={session}; Path=/; Secure; HttpOnly; SameSite=Lax"

    def _failure(self, scenario: Scenario, asked: int) -> Optional[Response]:
        """The answer of every outcome but success, or None when the request succeeds."""
        outcome = scenario.outcome
        if outcome is Outcome.PENDING:
            return Response.json({"status": "PENDING"}, 202) if asked < scenario.pending else None
        if outcome is Outcome.SIGN_IN_REQUIRED:
            return Response.json({"error": "Sign in to continue."}, 401)
        if outcome is Outcome.ERROR:
            return Response.json({"error": scenario.error}, scenario.status)
        if outcome is Outcome.UNTOLD_ERROR:
            return Response.json({}, scenario.status)
        if outcome is Outcome.NOT_JSON:
            return Response(200, NOT_JSON_BODY, "text/html; charset=utf-8")
        if outcome is Outcome.NETWORK_FAILURE:
            return Response.network_failure()
        return None

    def _session(self, request: dict) -> Response:
        with self._lock:
            known = session_of(request) in self._sessions
        if known:
            return Response.json({"authenticated": True, "googleConfigured": True, "user": USER,
                                  "billing": None})
        return Response.json(SIGNED_OUT_SESSION | {"googleConfigured": self.google_configured})

    def _google(self, request: dict) -> Response:
        query = query_of(request)
        return_to = query.get("return_to", "/")
        if query.get("surface") == "desktop":
            code = f"code-{next(self._numbers)}"
            with self._lock:
                self.codes[code] = return_to
            link = "mirvex://auth/callback?" + urllib.parse.urlencode(
                [("code", code), ("return_to", return_to)])
            return Response(302, b"", "text/plain", [("Location", link)])
        _, cookie = self._new_session()
        return Response(302, b"", "text/plain", [("Location", return_to), ("Set-Cookie", cookie)])

    def _exchange(self, request: dict) -> Response:
        failure = self._failure(*self._take(EXCHANGE))
        if failure:
            return failure
        code = read_json(request).get("code")
        with self._lock:
            # A code stays good: the shell may open the callback page twice for one link, and
            # each visit sends it.
            known = isinstance(code, str) and code in self.codes
        if not known:
            return Response.json({"authenticated": False,
                                  "error": "This sign-in code is unknown."}, 401)
        _, cookie = self._new_session()
        return Response.json({"authenticated": True, "user": USER},
                             headers=[("Set-Cookie", cookie)])

    def _checkout(self, request: dict) -> Response:
        scenario, asked = self._take(CHECKOUT)
        body = read_json(request)
        if scenario.outcome is Outcome.SIGN_IN_REQUIRED:
            back = "/checkout/?" + urllib.parse.urlencode(
                [("planId", body.get("planId", "pro")), ("billing", body.get("billing", "annual"))])
            return Response.json({"error": "Sign in to continue.",
                                  "signInPath": GOOGLE + "?" + urllib.parse.urlencode(
                                      [("return_to", back)])}, 401)
        failure = self._failure(scenario, asked)
        if failure:
            return failure
        checkout = f"chk-{next(self._numbers)}"
        with self._lock:
            self.checkouts[checkout] = body
        host = request["host"]
        address = f"https://{host}{PROVIDER_CHECKOUT}?" + urllib.parse.urlencode(
            [("checkout_id", checkout)])
        return Response.json({"checkoutUrl": address, "checkoutId": checkout,
                              "paymentProvider": "polar"})

    def _confirmation(self, endpoint: str):
        def answer(_request: dict) -> Response:
            scenario, asked = self._take(endpoint)
            failure = self._failure(scenario, asked)
            if failure:
                return failure
            return Response.json({"status": "COMPLETED",
                                  "accountAttached": scenario.account_attached,
                                  "claimPending": scenario.claim_pending})
        return answer

    def _provider_checkout(self, request: dict) -> Response:
        """The provider takes the payment at once and returns to the payment return page,
        with "surface=desktop" for a checkout that the desktop surface started."""
        checkout = query_of(request).get("checkout_id", "")
        with self._lock:
            started = self.checkouts.get(checkout, {})
        pairs = [("checkout_id", checkout), ("order_id", "order-" + checkout)]
        if started.get("surface") == "desktop":
            pairs.append(("surface", "desktop"))
        location = "/success/?" + urllib.parse.urlencode(pairs)
        return Response(302, b"", "text/plain", [("Location", location)])


def first_answer(address: str) -> tuple[int, dict[str, str]]:
    """GET `address` as a browser's first step would, without following a redirect: the
    status and the headers (lower-case names). Inside the sandbox the stand-in is trusted."""
    parts = urllib.parse.urlsplit(address)
    connection = http.client.HTTPSConnection(parts.netloc, timeout=10)
    try:
        connection.request("GET", urllib.parse.urlunsplit(("", "", parts.path or "/",
                                                           parts.query, "")))
        answer = connection.getresponse()
        answer.read()
        return answer.status, {name.lower(): value for name, value in answer.getheaders()}
    finally:
        connection.close()

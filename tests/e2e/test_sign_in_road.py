"""The desktop sign-in, end to end: Login in the main window hands the web service's Google
sign-in to the browser; the service ends it with an auth callback link; the browser's launch of
the program with that link brings the running window to the sign-in callback page, which
exchanges the code and opens the return path, signed in.

The real program, a real session bus and the stand-in web service with the real pages; a real
click on the Login button; the recording xdg-open stands for the browser's start."""

import time
import urllib.parse

import harness
from harness import Outcome
from harness.product import EXCHANGE, SESSION, SESSION_COOKIE, USER

TITLE = "mirvex"
START = "/?panel=account"
# The start URL's query gets "surface=desktop" appended, and Login returns there.
RETURN_TO = "/?panel=account&surface=desktop"
CALLBACK = "/desktop/auth/callback/"
LOGIN_TEXT = "Continue Google sign-in in your browser. mirvex will reopen after login."
SIGNED_IN_TEXT = "Signed in as " + USER["name"] + "."
CLICK_ATTEMPTS = 3


def query_pairs(address: str) -> list[tuple[str, str]]:
    return urllib.parse.parse_qsl(urllib.parse.urlsplit(address).query, keep_blank_values=True)


class SignInRoad(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        self.service.watch_pages()

    def start_workspace(self):
        """The first instance on the workspace page, once its session answer has been read."""
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(START)})
        window = self.x11.wait_for_window(TITLE)
        self.service.wait_for("GET", self.world.app_host, SESSION + "?scope=identity",
                              since=app.started_at)
        self.service.wait_for_quiet(since=app.started_at)
        return app, window

    def click(self, window: int, text: str, since: float) -> None:
        """A real click on the visible link or button whose text is `text`, where the page's
        latest report placed it."""
        def placed():
            for page in reversed(self.service.page_reports(since)):
                for item in page["controls"]:
                    if item["text"] == text:
                        return page["scale"], item
            return None

        scale, control = harness.wait_until(placed, 30, f"a control {text!r} on the page")
        self.x11.click(window, (control["x"] + control["width"] / 2) * scale,
                       (control["y"] + control["height"] / 2) * scale)

    def click_until_opened(self, window: int, text: str, since: float) -> list[str]:
        """The arguments of the first xdg-open call after a click on `text`. A loaded machine
        can take a click before the page is ready for it (the control still moving, the session
        still loading: the page then only says so), so an unanswered click is made again, from
        the page's latest report."""
        for _ in range(CLICK_ATTEMPTS - 1):
            self.click(window, text, since)
            try:
                return self.tools.wait_for_call("xdg-open", timeout=10)[0]["args"]
            except harness.Timeout:
                pass
        self.click(window, text, since)
        return self.tools.wait_for_call("xdg-open")[0]["args"]

    def hand_over(self, link: str):
        """The browser's launch of the program with `link`, handed to the running instance."""
        second = self.start(link)
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        return second

    def test_login_in_the_window_ends_signed_in_on_the_return_path(self):
        host = self.world.app_host
        app, window = self.start_workspace()

        clicked = time.monotonic()
        opened = self.click_until_opened(window, "Login", app.started_at)
        self.assertEqual(len(opened), 1)
        address = urllib.parse.urlsplit(opened[0])
        self.assertEqual((address.scheme, address.netloc, address.path),
                         ("https", host, "/api/auth/google"))
        self.assertEqual(query_pairs(opened[0]), [("return_to", RETURN_TO), ("surface", "desktop")])
        self.service.wait_for_page(LOGIN_TEXT, since=clicked, path="/")

        # The browser follows the address; the service ends the sign-in with the link.
        status, headers = harness.first_answer(opened[0])
        self.assertEqual(status, 302)
        link = headers["location"]
        self.assertTrue(link.startswith("mirvex://auth/callback?"), link)
        pairs = dict(query_pairs(link))
        self.assertEqual(pairs["return_to"], RETURN_TO)
        self.assertIn(pairs["code"], self.service.product.codes)

        second = self.hand_over(link)
        exchange = self.service.wait_for("POST", host, EXCHANGE, since=second.started_at)
        self.assertEqual(harness.product.read_json(exchange), {"code": pairs["code"]})
        self.assertEqual(exchange["headers"]["content-type"], "application/json")
        visit = self.service.requests("GET", host, since=second.started_at)[0]
        self.assertEqual(urllib.parse.urlsplit(visit["path"]).path, CALLBACK)
        self.assertEqual(query_pairs(visit["path"]), [
            ("surface", "desktop"), ("code", pairs["code"]), ("return_to", RETURN_TO)])

        landed = self.service.wait_for("GET", host, RETURN_TO, since=exchange["time"])
        self.assertIn(SESSION_COOKIE, harness.cookies_of(landed))
        page = self.service.wait_for_page(SIGNED_IN_TEXT, since=exchange["time"], path="/")
        self.assertEqual(page["url"], self.world.url(RETURN_TO))
        self.assertIn("Account", [control["text"] for control in page["controls"]])
        self.assertEqual(self.x11.windows(TITLE), [window])
        self.stop(app)

    def test_a_first_start_with_the_link_signs_in_at_once(self):
        host = self.world.app_host
        status, headers = harness.first_answer(
            self.world.url("/api/auth/google?return_to=%2Fpricing%2F&surface=desktop"))
        self.assertEqual(status, 302)
        app = self.start(headers["location"])

        self.service.wait_for("POST", host, EXCHANGE, since=app.started_at)
        landed = self.service.wait_for("GET", host, "/pricing/?surface=desktop",
                                       since=app.started_at)
        self.assertIn(SESSION_COOKIE, harness.cookies_of(landed))
        self.stop(app)

    def test_a_failed_exchange_shows_why_and_stays_on_the_callback_page(self):
        host = self.world.app_host
        app, _ = self.start_workspace()
        expired = "Desktop sign-in expired. Start Google login again from mirvex."
        rows = [
            ("refused with a reason", Outcome.ERROR, {"error": "This sign-in code was used."},
             "This sign-in code was used."),
            ("refused without one", Outcome.UNTOLD_ERROR, {"status": 500}, expired),
            ("not JSON", Outcome.NOT_JSON, {}, expired),
            ("network failure", Outcome.NETWORK_FAILURE, {},
             "Desktop sign-in could not finish. Open Workspace and try again."),
        ]
        for name, outcome, details, text in rows:
            with self.subTest(name):
                self.service.product.answer(EXCHANGE, outcome, **details)
                second = self.hand_over("mirvex://auth/callback?code=stale&return_to=/pricing/")
                self.service.wait_for("POST", host, EXCHANGE, since=second.started_at)
                self.service.wait_for_page(text, since=second.started_at, path=CALLBACK)
                self.service.wait_for_quiet(since=second.started_at)
                self.assertEqual(
                    self.service.requests("GET", host, "/pricing/?surface=desktop",
                                          since=second.started_at), [])
        self.assertFalse(self.service.product.signed_in())
        self.stop(app)


if __name__ == "__main__":
    harness.main()

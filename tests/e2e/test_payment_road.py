"""The desktop payment, end to end: the checkout page in the main window hands the payment page
to the browser; the payment return page, run in a real browser (headless Chromium) with
"surface=desktop", heads for the billing success link; that link, brought to the running
program by a second launch, lands the window on the workspace page with the payment keys.

The real program, a real session bus, the stand-in web service with the real pages and its
stand-in payment provider, which takes the payment at once."""

import time
import urllib.parse

import harness
from harness import Outcome
from harness.product import CHECKOUT, EXCHANGE, GOOGLE, POLAR_CONFIRM, SESSION_COOKIE

TITLE = "mirvex"
CHECKOUT_PAGE = "/checkout/?planId=max&billing=monthly"
OPENING_TEXT = "Opening payment in your browser. mirvex will reopen after payment."
SIGN_IN_TEXT = "Redirecting to Google login so the plan can attach to your account..."
BILLING_LINK = "mirvex://billing/success"


def query_pairs(address: str) -> list[tuple[str, str]]:
    return urllib.parse.parse_qsl(urllib.parse.urlsplit(address).query, keep_blank_values=True)


class PaymentRoad(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        self.service.watch_pages()

    def start_checkout(self):
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(CHECKOUT_PAGE)})
        window = self.x11.wait_for_window(TITLE)
        return app, window

    def hand_over(self, link: str):
        second = self.start(link)
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        return second

    def test_checkout_pays_in_the_browser_and_the_link_brings_the_window_to_the_workspace(self):
        host = self.world.app_host
        app, window = self.start_checkout()

        checkout = self.service.wait_for("POST", host, CHECKOUT, since=app.started_at)
        self.assertEqual(harness.product.read_json(checkout),
                         {"planId": "max", "billing": "monthly", "surface": "desktop"})
        opened = self.tools.wait_for_call("xdg-open")[0]["args"]
        checkout_id, = self.service.product.checkouts
        self.assertEqual(opened, [self.world.url(harness.product.PROVIDER_CHECKOUT
                                                 + "?checkout_id=" + checkout_id)])
        self.service.wait_for_page(OPENING_TEXT, since=app.started_at, path="/checkout/")

        visit = harness.browser_visit(opened[0], until=BILLING_LINK)
        order_id = "order-" + checkout_id
        self.assertIn(self.world.url(
            f"/success/?checkout_id={checkout_id}&order_id={order_id}&surface=desktop"),
            visit.navigations)
        self.assertEqual(visit.until,
                         f"{BILLING_LINK}?checkout_id={checkout_id}&order_id={order_id}")
        confirm = self.service.requests("POST", host, since=app.started_at)
        self.assertIn(f"{POLAR_CONFIRM}?checkout_id={checkout_id}&order_id={order_id}"
                      "&surface=desktop", [request["path"] for request in confirm])

        second = self.hand_over(visit.until)
        target = (f"/?surface=desktop&billing_return=1&checkout_id={checkout_id}"
                  f"&order_id={order_id}")
        self.service.wait_for("GET", host, target, since=second.started_at)
        harness.wait_until(
            lambda: [page for page in self.service.page_reports(second.started_at)
                     if page["url"] == self.world.url(target)], 30, "the workspace page")
        self.assertEqual(self.x11.windows(TITLE), [window])
        self.assertTrue(app.alive)
        self.stop(app)

    def test_a_checkout_that_needs_sign_in_starts_again_once_signed_in(self):
        host = self.world.app_host
        back = CHECKOUT_PAGE + "&surface=desktop"
        self.service.product.answer(CHECKOUT, Outcome.SIGN_IN_REQUIRED)
        app, _ = self.start_checkout()

        opened = self.tools.wait_for_call("xdg-open")[0]["args"][0]
        self.assertEqual(urllib.parse.urlsplit(opened).path, GOOGLE)
        self.assertEqual(query_pairs(opened), [("return_to", back), ("surface", "desktop")])
        self.service.wait_for_page(SIGN_IN_TEXT, since=app.started_at, path="/checkout/")

        self.service.product.answer(CHECKOUT, Outcome.SUCCESS)
        status, headers = harness.first_answer(opened)
        self.assertEqual(status, 302)
        second = self.hand_over(headers["location"])
        self.service.wait_for("POST", host, EXCHANGE, since=second.started_at)
        landed = self.service.wait_for("GET", host, back, since=second.started_at)
        self.assertIn(SESSION_COOKIE, harness.cookies_of(landed))
        self.service.wait_for("POST", host, CHECKOUT, since=landed["time"])
        self.assertEqual(len(self.tools.wait_for_call("xdg-open", 2)), 2)
        self.service.wait_for_page(OPENING_TEXT, since=landed["time"], path="/checkout/")
        self.stop(app)


class PaymentReturnInTheBrowser(harness.EndToEndTest):
    """The payment return page on the desktop surface in the user's browser, as the payment
    provider sends it there, with each confirmation answer."""

    def test_the_page_heads_for_the_billing_link_once_the_payment_is_confirmed(self):
        attached = "Payment confirmed. Opening your Workspace…"
        unbound = ("Payment confirmed. Keep using this browser; after you sign in, mirvex will "
                   "attach this plan to your account automatically.")
        rows = [
            ("confirmed", {}, "checkout_id=c1&order_id=o1",
             f"{BILLING_LINK}?checkout_id=c1&order_id=o1", attached, 1),
            ("pending twice", {"outcome": Outcome.PENDING, "pending": 2},
             "order_id=o2&checkout_id=c2", f"{BILLING_LINK}?checkout_id=c2&order_id=o2",
             attached, 3),
            ("not bound to an account", {"account_attached": False},
             "checkout_id=c3&order_id=o3", f"{BILLING_LINK}?checkout_id=c3&order_id=o3", unbound,
             1),
            ("orderId", {}, "checkout_id=c4&orderId=o4",
             f"{BILLING_LINK}?checkout_id=c4&order_id=o4", attached, 1),
            ("refused", {"outcome": Outcome.ERROR, "error": "Checkout c5 is unknown."},
             "checkout_id=c5", None, "Checkout c5 is unknown. You can open Workspace now.", 1),
        ]
        for name, scenario, query, link, text, confirmations in rows:
            with self.subTest(name):
                self.service.product.answer(POLAR_CONFIRM,
                                            scenario.pop("outcome", Outcome.SUCCESS), **scenario)
                began = time.monotonic()
                visit = harness.browser_visit(
                    self.world.url(f"/success/?{query}&surface=desktop"), until=BILLING_LINK,
                    timeout=30 if link else 5)
                self.assertEqual(visit.until, link)
                self.assertIn(text, visit.text)
                asked = [request for request in self.service.requests("POST", since=began)
                         if request["path"].startswith(POLAR_CONFIRM + "?")]
                self.assertEqual([request["path"] for request in asked],
                                 [f"{POLAR_CONFIRM}?{query}&surface=desktop"] * confirmations)
                self.assertEqual({request["body"] for request in asked}, {""})


if __name__ == "__main__":
    harness.main()

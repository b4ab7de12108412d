"""What the pages of the desktop roads show and do for each answer of the web service: the
checkout page, the sign-in callback page, the payment return page, the pricing page's checkout and
payment confirmation, and the workspace's Google sign-in. Each case runs the real page in a frame
of the runner fixture (see test_page_rules.py); the answers come from routes keyed by what the
page sends, so one run holds a whole table."""

import json
import threading
import urllib.parse

import harness
import test_page_rules as rules

NOT_JSON = harness.Response(200, b"<!doctype html><title>Bad gateway</title>\n", "text/html")
LANDING = harness.Response(200, b"<!doctype html><title>landing</title>\n", "text/html")
FAILED = "Please return to pricing and try again."
CONFIRM_LATER = "You can open Workspace now."


class Keyed:
    """A route whose answer is picked by a key of the request: one table row per key. A row is a
    Response (or a function of the request), or a list of them given one per request, the last
    one repeated."""

    def __init__(self, key, rows: dict):
        self.key = key
        self.rows = rows
        self.asked: dict[str, int] = {}
        self.lock = threading.Lock()

    def __call__(self, request: dict) -> harness.Response:
        key = self.key(request)
        with self.lock:
            count = self.asked.get(key, 0)
            self.asked[key] = count + 1
        row = self.rows[key]
        answer = row[min(count, len(row) - 1)] if isinstance(row, list) else row
        return answer(request) if callable(answer) else answer


def body_key(name: str):
    return lambda request: str(json.loads(request["body"] or "{}").get(name))


def query_key(name: str):
    return lambda request: urllib.parse.parse_qs(
        urllib.parse.urlsplit(request["path"]).query).get(name, [""])[0]


def referrer_key(name: str):
    return lambda request: urllib.parse.parse_qs(urllib.parse.urlsplit(
        request["headers"].get("referer", "")).query).get(name, [""])[0]


def case_name(code) -> str:
    return {None: "no-code", "": "empty-code"}.get(code, code)


class CheckoutPage(rules.PageCases, harness.EndToEndTest):
    def test_status_texts_and_where_the_page_sends_the_user(self):
        host = self.world.app_host
        payment = "https://pay.example.test/session/1"
        here = f"https://{host}{harness.TEST_PREFIX}provider-page"
        sign_in = "/api/auth/google?return_to=/checkout/?planId=signin"
        self.service.route("GET", harness.TEST_PREFIX + "provider-page", LANDING)
        self.service.route("GET", "/api/auth/google", LANDING)
        self.service.route("POST", "/api/checkout", Keyed(body_key("planId"), {
            "paid": harness.Response.json({"checkoutUrl": payment}),
            "paid-here": harness.Response.json({"checkoutUrl": here}),
            "signin": harness.Response.json({"signInPath": sign_in}, 401),
            "told": harness.Response.json({"error": "This plan is retired."}, 400),
            "refused": harness.Response.json({"error": "Sign in first."}, 401),
            "untold": harness.Response.json({}, 500),
            "no-url": harness.Response.json({"checkoutId": "c-1"}),
            "not-json": NOT_JSON,
            "dropped": harness.Response.network_failure(),
        }))
        desktop_sign_in = ("/api/auth/google?return_to=%2Fcheckout%2F%3FplanId%3Dsignin%26surface"
                           "%3Ddesktop&surface=desktop")
        # (plan, surface, final status, invoked url, navigated to)
        rows = (
            ("paid", "desktop",
             "Opening payment in your browser. mirvex will reopen after payment.", payment, None),
            ("paid-here", "web", "Redirecting to payment. After payment, sign in on this same "
             "browser to bind the plan automatically.", None, here),
            ("signin", "desktop",
             "Redirecting to Google login so the plan can attach to your account...",
             f"https://{host}{desktop_sign_in}", None),
            ("signin", "web",
             "Redirecting to Google login so the plan can attach to your account...",
             None, f"https://{host}{sign_in}"),
            ("told", "desktop", "This plan is retired. " + FAILED, None, None),
            ("refused", "desktop", "Sign in first. " + FAILED, None, None),
            ("untold", "web", "Checkout is not configured yet. " + FAILED, None, None),
            ("no-url", "desktop", "Checkout is not configured yet. " + FAILED, None, None),
            ("not-json", "desktop", "Checkout is not configured yet. " + FAILED, None, None),
            ("dropped", "desktop",
             "Checkout could not start. Please return to pricing and try again.", None, None),
        )
        cases = [{"name": f"{plan}-{surface}", "api": "core",
                  "page": f"/checkout/?planId={plan}&surface={surface}"}
                 for plan, surface, *_ in rows]
        records = self.run_cases("checkout", cases)
        for plan, surface, status, invoked, navigated in rows:
            with self.subTest(plan=plan, surface=surface):
                record = records[f"{plan}-{surface}"]
                self.assertEqual(record.texts("status"), ["Contacting checkout service...", status])
                self.assertEqual([call["args"]["url"] for call in record.of("invoke")],
                                 [invoked] if invoked else [])
                self.assertEqual(record.of("navigated"), [navigated] if navigated else [])
                self.assertEqual(record.of("open"), [])
        back = records["told-desktop"]
        self.assertEqual(back.last("backToPricing")["href"], "/pricing/?surface=desktop")
        self.assertEqual(back.last("brandLink")["href"], "/?surface=desktop")
        self.assertEqual(records["untold-web"].last("backToPricing")["href"], "/pricing/")


class SignInCallbackPage(rules.PageCases, harness.EndToEndTest):
    def test_exchange_outcomes(self):
        self.service.route("POST", "/api/auth/desktop/exchange", Keyed(body_key("code"), {
            "good": harness.Response.json({"authenticated": True}),
            "good-home": harness.Response.json({"authenticated": True}),
            "good-long": harness.Response.json({"authenticated": True}),
            "good-far": harness.Response.json({"authenticated": True}),
            "good-slash": harness.Response.json({"authenticated": True}),
            "good-tab": harness.Response.json({"authenticated": True}),
            "text-true": harness.Response.json({"authenticated": "true"}),
            "signed-out": harness.Response.json({"authenticated": False}),
            "told": harness.Response.json({"error": "This sign-in code was used already."}, 401),
            "told-ok": harness.Response.json({"authenticated": False, "error": "Try later."}),
            "untold": harness.Response.json({}, 500),
            "not-json": NOT_JSON,
            "dropped": harness.Response.network_failure(),
        }))
        host = self.world.app_host
        expired = "Desktop sign-in expired. Start Google login again from mirvex."
        long_path = "/" + "b" * 599
        self.service.route("GET", "/pricing/", LANDING)
        self.service.route("GET", long_path[:500], LANDING)
        # (code, return_to, final status, is an error, navigated to)
        rows = (
            ("good", "/pricing/?x=1", "Signed in. Opening Workspace...", False,
             "/pricing/?x=1&surface=desktop"),
            ("good-home", None, "Signed in. Opening Workspace...", False, "/?surface=desktop"),
            ("good-long", long_path, "Signed in. Opening Workspace...", False,
             long_path[:500] + "?surface=desktop"),
            ("good-far", "//example.test/x", "Signed in. Opening Workspace...", False,
             "/?surface=desktop"),
            # Paths that the URL parser reads as another host end on the workspace too.
            ("good-slash", "/\\example.test/x", "Signed in. Opening Workspace...", False,
             "/?surface=desktop"),
            ("good-tab", "/\t/example.test/x", "Signed in. Opening Workspace...", False,
             "/?surface=desktop"),
            ("text-true", "/docs/", expired, True, None),
            ("signed-out", "/docs/", expired, True, None),
            ("told", "/docs/", "This sign-in code was used already.", True, None),
            ("told-ok", "/docs/", "Try later.", True, None),
            ("untold", "/docs/", expired, True, None),
            ("not-json", "/docs/", expired, True, None),
            ("dropped", "/docs/",
             "Desktop sign-in could not finish. Open Workspace and try again.", True, None),
            (None, "/docs/",
             "Sign-in code is missing. Open Workspace and try Google login again.", True, None),
            ("", "/docs/",
             "Sign-in code is missing. Open Workspace and try Google login again.", True, None),
        )
        cases = []
        for code, return_to, *_ in rows:
            query = [("surface", "desktop")]
            if code is not None:
                query.append(("code", code))
            if return_to is not None:
                query.append(("return_to", return_to))
            cases.append({"name": case_name(code), "page": "/desktop/auth/callback/?" +
                          urllib.parse.urlencode(query), "settle": 800})
        records = self.run_cases("callback", cases)
        for code, return_to, status, failed, navigated in rows:
            with self.subTest(code=code):
                record = records[case_name(code)]
                self.assertEqual(record.texts("status"),
                                 ["Connecting to mirvex.app...", status]
                                 if code else [status])
                self.assertEqual(record.last("status")["error"], failed)
                self.assertEqual(record.of("navigated"),
                                 [f"https://{host}{navigated}"] if navigated else [])
                if not navigated:
                    self.assertEqual(record.last("workspaceLink")["href"], "/docs/?surface=desktop")
                    self.assertEqual(record.last("brandLink")["href"], "/docs/?surface=desktop")
        exchanges = self.service.requests("POST", path="/api/auth/desktop/exchange")
        self.assertCountEqual([json.loads(request["body"]) for request in exchanges],
                              [{"code": code} for code, *_ in rows if code])
        for request in exchanges:
            self.assertEqual(request["headers"]["content-type"], "application/json")


class PaymentReturnPage(rules.PageCases, harness.EndToEndTest):
    def confirmations(self) -> Keyed:
        pending = harness.Response.json({}, 202)
        done = harness.Response.json({"status": "COMPLETED", "accountAttached": True})
        return Keyed(query_key("checkout_id"), {
            "done": done,
            "unbound": harness.Response.json({"status": "COMPLETED", "accountAttached": False}),
            "claim": harness.Response.json({"status": "COMPLETED", "accountAttached": True,
                                            "claimPending": True}),
            "slow": [pending, pending, done],
            "stuck": [pending],
            "told": harness.Response.json({"error": "Checkout expired."}, 400),
            "open": harness.Response.json({"status": "OPEN"}),
            "untold": harness.Response.json({}, 500),
            "not-json": NOT_JSON,
            "dropped": harness.Response.network_failure(),
            "signed": done,
            "order": done,
        })

    def test_confirmation_texts_links_and_requests(self):
        polar, creem = self.confirmations(), self.confirmations()
        self.service.route("POST", "/api/polar/confirm", polar)
        self.service.route("POST", "/api/creem/confirm", creem)
        host = self.world.app_host
        confirmed = "Payment confirmed. Opening your Workspace…"
        bind = ("Payment confirmed. Keep using this browser; after you sign in, mirvex will "
                "attach this plan to your account automatically.")
        pending = "Payment confirmation is still pending. " + CONFIRM_LATER
        finishing = "Finishing payment confirmation…"
        # (name, query, surface, message texts after the placeholder, link text)
        rows = (
            ("done", "checkout_id=done", "desktop", [confirmed], "Open Workspace now"),
            ("unbound", "checkout_id=unbound", "desktop", [bind],
             "Open Workspace to sign in and bind"),
            ("claim", "checkout_id=claim", "desktop", [bind], "Open Workspace to sign in and bind"),
            ("slow", "checkout_id=slow", "desktop", [finishing, confirmed], "Open Workspace now"),
            ("stuck", "checkout_id=stuck", "desktop", [finishing, pending], "Open Workspace now"),
            ("told", "checkout_id=told", "web", ["Checkout expired. " + CONFIRM_LATER],
             "Open Workspace now"),
            ("open", "checkout_id=open", "web", [pending], "Open Workspace now"),
            ("untold", "checkout_id=untold", "web", [pending], "Open Workspace now"),
            ("not-json", "checkout_id=not-json", "desktop", [pending], "Open Workspace now"),
            ("dropped", "checkout_id=dropped", "web", ["Payment confirmation could not be "
             "completed automatically. " + CONFIRM_LATER], "Open Workspace now"),
            ("signed", "checkout_id=signed&signature=s1", "desktop", [confirmed],
             "Open Workspace now"),
            ("order", "orderId=42&checkout_id=order", "desktop", [confirmed], "Open Workspace now"),
            ("none", "order_id=7", "desktop", ["Payment received. Opening your Workspace…"],
             "Open Workspace now"),
        )
        cases = [{"name": name, "page": f"/success/?{query}&surface={surface}", "settle": 30000,
                  "until": {"kind": "element", "id": "message", "text": texts[-1]}}
                 for name, query, surface, texts, _ in rows]
        records = self.run_cases("success", cases, timeout=180)
        links = {
            "done": "mirvex://billing/success?checkout_id=done",
            "order": "mirvex://billing/success?checkout_id=order&order_id=42",
            "none": "mirvex://billing/success?order_id=7",
            "told": f"https://{host}/",
        }
        for name, query, surface, texts, link in rows:
            with self.subTest(name=name):
                record = records[name]
                shown = record.texts("message")
                self.assertEqual([text for text in shown if text != "Checking your payment…"],
                                 texts)
                # The billing success link is for the browser to hand over; no frame loads it.
                self.assertEqual(record.of("navigated"), [])
                self.assertEqual(record.last("workspaceLink")["text"], link)
                if name in links:
                    self.assertEqual(record.last("workspaceLink")["href"], links[name])
        self.assertEqual(polar.asked["slow"], 3)
        self.assertEqual(polar.asked["stuck"], 6)
        self.assertEqual(creem.asked, {"signed": 1})
        self.assertNotIn("signed", polar.asked)
        stuck = records["stuck"]
        repeats = stuck.times("message", finishing) + stuck.times("message", pending)
        self.assertGreaterEqual(repeats[-1] - repeats[0], 900 * 4)
        confirm = self.service.requests("POST", path="/api/polar/confirm?checkout_id=done"
                                        "&surface=desktop")
        self.assertEqual(len(confirm), 1)
        self.assertEqual(confirm[0]["body"], "")
        self.assertEqual(confirm[0]["headers"]["content-type"], "application/json")

    def test_in_a_browser_frame_the_whole_tab_goes_to_the_workspace(self):
        app = self.start_runner("framed", [
            {"name": "framed", "page": "/success/?order_id=7", "settle": 5000}])
        top = self.service.wait_for("GET", path="/", since=app.started_at)
        self.assertEqual(top["host"], self.world.app_host)
        # A frame's own navigation would load an "iframe"; this is the main window's page.
        self.assertEqual(top["headers"]["sec-fetch-dest"], "document")


class PricingCheckout(rules.PageCases, harness.EndToEndTest):
    @staticmethod
    def checkout(request: dict) -> harness.Response:
        plan = body_key("planId")(request)
        if plan == "plus":
            return harness.Response.json({"signInPath": "/api/auth/google?return_to=/pricing/"},
                                         401)
        if plan == "gray-test":
            return harness.Response.json({"checkoutUrl": "/success/?checkout_id=other",
                                          "checkoutId": "c-gray"})
        # One checkout per page, so that the two surfaces' confirmations never share a count.
        checkout_id = f"c-{plan}-{referrer_key('surface')(request)}"
        answer = {"checkoutUrl": "/success/?checkout_id=" + checkout_id, "checkoutId": checkout_id}
        if plan == "max":
            answer["paymentProvider"] = "creem"
        if plan == "team":
            answer["provider"] = "polar"
        return harness.Response.json(answer)

    def test_sign_in_and_payment_confirmation(self):
        host = self.world.app_host
        pending = harness.Response.json({}, 202)
        completed = harness.Response.json({"status": "COMPLETED"})
        self.service.route("GET", "/api/auth/google", LANDING)
        # The payment frame ends on our own return page; it must not leave by itself here.
        self.service.route("POST", "/api/polar/confirm",
                           harness.Response.json({"error": "held by the test"}, 400))
        self.service.route("POST", "/api/checkout", self.checkout)
        status = Keyed(body_key("checkoutId"), {})
        for surface in ("desktop", "web"):
            status.rows[f"c-pro-{surface}"] = completed
            status.rows[f"c-max-{surface}"] = [pending, pending, completed]
            status.rows[f"c-team-{surface}"] = [pending]
        self.service.route("POST", "/api/polar/status", status)
        self.service.route("POST", "/api/creem/status", status)

        def click(plan: str) -> list[dict]:
            return rules.calling("eval", f'document.querySelector(\'[data-plan-link="{plan}"]\')'
                                 ".click()")
        test_plan = rules.calling("eval", 'document.getElementById("testPlanLink").click()')
        cases = []
        for surface in ("desktop", "web"):
            for plan in ("plus", "pro", "max", "team"):
                # Every case but the desktop sign-in, which hands its page to the browser, ends
                # in a navigation.
                ends = {} if (plan, surface) == ("plus", "desktop") else {
                    "until": {"kind": "navigated"}, "settle": 40000}
                cases.append({"name": f"{plan}-{surface}", "api": "core",
                              "page": f"/pricing/?surface={surface}&case={plan}",
                              "calls": click(plan), "settle": 12000, **ends})
        # A completion message that does not come from the provider's origin is ignored.
        message = rules.calling("eval", "new Promise((done) => setTimeout(done, 800)).then(() =>"
                                " window.postMessage({ source: 'creem-embed', version: 1,"
                                " type: 'completed', checkoutId: 'c-gray' }, '*'))")
        cases.append({"name": "gray", "page": "/pricing/?surface=desktop",
                      "calls": test_plan + message, "settle": 2500})
        records = self.run_cases("pricing", cases, timeout=180)

        sign_in = "This plan needs account sign-in first. Redirecting to Google login..."
        desktop_sign_in = ("/api/auth/google?return_to=%2Fpricing%2F%3Fsurface%3Ddesktop"
                           "&surface=desktop")
        self.assertEqual(records["plus-desktop"].texts("checkoutStatus")[-1], sign_in)
        self.assertEqual([call["args"]["url"] for call in records["plus-desktop"].of("invoke")],
                         [f"https://{host}{desktop_sign_in}"])
        self.assertEqual(records["plus-desktop"].of("navigated"), [])
        self.assertEqual(records["plus-web"].texts("checkoutStatus")[-1], sign_in)
        self.assertEqual(records["plus-web"].of("invoke"), [])
        self.assertEqual(records["plus-web"].of("navigated"),
                         [f"https://{host}/api/auth/google?return_to=/pricing/"])

        confirmed = "Payment confirmed. Opening Workspace..."
        confirming = "Payment received. Confirming access..."
        syncing = "Payment received. Opening Workspace while access finishes syncing..."
        # (plan, status texts once the payment frame has returned, workspace query)
        rows = (
            ("pro", [confirmed], {"desktop": "?surface=desktop", "web": ""}),
            ("max", [confirming, confirmed], {"desktop": "?surface=desktop", "web": ""}),
            ("team", [confirming, syncing],
             {"desktop": "?surface=desktop&payment=pending", "web": "?payment=pending"}),
        )
        for plan, texts, workspace in rows:
            for surface in ("desktop", "web"):
                with self.subTest(plan=plan, surface=surface):
                    record = records[f"{plan}-{surface}"]
                    shown = record.texts("checkoutStatus")
                    self.assertEqual(shown[shown.index("Complete the payment below.") + 1:], texts)
                    self.assertEqual(record.of("navigated"),
                                     [f"https://{host}/{workspace[surface]}"])
        for surface in ("desktop", "web"):
            self.assertEqual(status.asked[f"c-pro-{surface}"], 1)
            self.assertEqual(status.asked[f"c-max-{surface}"], 3)
            self.assertEqual(status.asked[f"c-team-{surface}"], 11)
        self.assertCountEqual([json.loads(request["body"]) for request in
                               self.service.requests("POST", path="/api/creem/status")],
                              [{"checkoutId": "c-max-desktop"}] * 3 +
                              [{"checkoutId": "c-max-web"}] * 3)
        team = records["team-desktop"]
        asked = team.times("checkoutStatus", confirming)
        gave_up = team.times("checkoutStatus", syncing)
        self.assertGreaterEqual(gave_up[0] - asked[0], 700 * 9)
        # A return page with another checkout id starts no confirmation.
        self.assertNotIn("c-gray", status.asked)
        self.assertEqual(records["gray"].of("navigated"), [])
        bodies = {body["planId"]: body for body in self.bodies("/api/checkout")}
        self.assertEqual(bodies["gray-test"],
                         {"planId": "gray-test", "billing": "annual", "surface": "desktop"})

    def test_plan_links_carry_the_surface(self):
        rows = (("desktop", "&surface=desktop"), ("web", ""))
        calls = [{"fn": "eval", "args": [
            '[...document.querySelectorAll(".plan-link")].map((link) => link.getAttribute("href"))'
        ]}, {"fn": "eval", "args": [
            'document.querySelector(\'input[value="monthly"]\').click();'
            '[...document.querySelectorAll(".plan-link")].map((link) => link.getAttribute("href"))'
        ]}]
        records = self.run_cases("pricing-links", [
            {"name": surface, "page": "/pricing/?surface=" + surface, "calls": calls,
             "settle": 100} for surface, _ in rows])
        for surface, extra in rows:
            with self.subTest(surface=surface):
                annual, monthly = records[surface].results()
                plans = ("plus", "pro", "max", "team")
                self.assertEqual(annual, [f"/checkout/?planId={plan}&billing=annual{extra}"
                                          for plan in plans] +
                                 [f"/checkout/?planId=gray-test&billing=annual{extra}"])
                self.assertEqual(monthly[:4], [f"/checkout/?planId={plan}&billing=monthly{extra}"
                                               for plan in plans])


class WorkspaceSignIn(rules.PageCases, harness.EndToEndTest):
    def test_login_button_for_each_session_state(self):
        host = self.world.app_host
        signed_out = {"authenticated": False, "googleConfigured": True}

        def after_the_report(_request):
            # The session of the "loading" case comes only once the runner has reported, so that
            # the case sees it loading however long the run takes.
            self.service.wait_for_report("pages-workspace", timeout=120)
            return harness.Response.json(signed_out)
        sessions = Keyed(referrer_key("case"), {
            "loading": [after_the_report],
            "signed-in": harness.Response.json({"authenticated": True, "googleConfigured": True,
                                                "user": {"name": "Ada"}}),
            "unconfigured": harness.Response.json({"authenticated": False,
                                                   "googleConfigured": False}),
            "desktop": harness.Response.json(signed_out),
            "no-api": harness.Response.json(signed_out),
            "rejected": harness.Response.json(signed_out),
            "web": harness.Response.json(signed_out),
        })
        self.service.route("GET", "/api/auth/session", sessions)
        self.service.route("GET", "/api/auth/google", LANDING)
        login = rules.calling("eval", 'document.getElementById("loginButton").click()')
        account_shown = {"fn": "eval", "args": [
            '!document.querySelector(\'[data-panel-body="account"]\').hidden']}
        # name: (surface, global API, click only once the session has loaded)
        rows = {
            "loading": ("desktop", "core", False),
            "signed-in": ("desktop", "core", True),
            "unconfigured": ("desktop", "core", True),
            "desktop": ("desktop", "core", True),
            "no-api": ("desktop", "none", True),
            "rejected": ("desktop", "core-reject", True),
            "web": ("web", "core", True),
        }
        session_loaded = rules.calling("eval", "new Promise((done) => { const check = () =>"
                                       " window.__wova3Diagnostics.sessionLoaded ? done(true) :"
                                       " setTimeout(check, 20); check(); })")
        records = self.run_cases("workspace", [
            {"name": name, "page": f"/?surface={surface}&case={name}", "api": api,
             "calls": (session_loaded if loaded else []) + login + [account_shown],
             "settle": 800}
            for name, (surface, api, loaded) in rows.items()])

        def toasts(name):
            return records[name].texts("toast")

        self.assertEqual(toasts("loading"), ["", "Checking sign-in status..."])
        self.assertEqual(records["signed-in"].results()[-1], True)
        self.assertEqual(toasts("signed-in"), [""])
        self.assertEqual(records["unconfigured"].results()[-1], True)
        self.assertEqual(toasts("unconfigured"),
                         ["", "Google OAuth setup is required before sign-in can start."])
        reopen = "Continue Google sign-in in your browser. mirvex will reopen after login."
        for name in ("desktop", "no-api", "rejected"):
            with self.subTest(name=name):
                return_to = f"/?surface=desktop&case={name}"
                url = f"https://{host}/api/auth/google?" + urllib.parse.urlencode(
                    [("return_to", return_to), ("surface", "desktop")])
                record = records[name]
                self.assertEqual(toasts(name), ["", reopen])
                invoked = [call["args"]["url"] for call in record.of("invoke")]
                self.assertEqual(invoked, [] if name == "no-api" else [url])
                opened = [entry["url"] for entry in record.of("open")]
                self.assertEqual(opened, [] if name == "desktop" else [url])
                self.assertEqual(record.of("navigated"), [])
        self.assertEqual(records["web"].of("invoke"), [])
        self.assertEqual(records["web"].of("navigated"), [
            f"https://{host}/api/auth/google?return_to=%2F%3Fsurface%3Dweb%26case%3Dweb"])


if __name__ == "__main__":
    harness.main()

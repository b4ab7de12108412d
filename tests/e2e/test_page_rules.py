"""The pages' desktop rules, called in the pages themselves: the surface flag, withDesktopSurface,
desktopSignInPath, googleLoginPath, safeReturnTo, openExternalForDesktop and the checkout's
defaults. Each case runs one page of public/ in a frame of the runner fixture (pages-runner.html,
pages-frame.html), which can give that frame a look-alike page marker or a global API object;
the runner itself sits in the main window."""

import json
import sys

import harness

CASES_PATH = harness.TEST_PREFIX + "pages-cases.json"


class PageRecord:
    """What one case's page did, as the runner recorded it in order."""

    def __init__(self, entries: list[dict]):
        self.entries = entries

    def of(self, kind: str) -> list:
        return [entry["value"] for entry in self.entries if entry["kind"] == kind]

    def surface(self):
        return self.of("ready")[0]

    def results(self) -> list:
        return [call.get("result", call.get("thrown")) for call in self.of("call")]

    def texts(self, element: str) -> list[str]:
        """The texts that the element showed, in order; a change of its other states alone
        (shown, hidden, class) adds none."""
        shown: list[str] = []
        for state in self.of("element"):
            if state["id"] == element and (not shown or shown[-1] != state["text"]):
                shown.append(state["text"])
        return shown

    def last(self, element: str) -> dict:
        return [state for state in self.of("element") if state["id"] == element][-1]

    def times(self, element: str, text: str) -> list[int]:
        return [entry["at"] for entry in self.entries if entry["kind"] == "element"
                and entry["value"]["id"] == element and entry["value"]["text"] == text]


class PageCases:
    """Mixin for EndToEndTest: run a table of cases in the runner and read back each record."""

    def start_runner(self, suite: str, cases: list[dict]) -> harness.Running:
        self.service.route("GET", CASES_PATH, harness.Response.json(cases))
        return self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            f"{harness.TEST_PREFIX}pages-runner.html?suite={suite}")})

    def run_cases(self, suite: str, cases: list[dict], timeout: float = 60) -> dict:
        self.start_runner(suite, cases)
        try:
            findings = self.service.wait_for_report("pages-" + suite, timeout=timeout)
        except harness.Timeout:
            # What the pages fetched tells where a case got stuck.
            for request in self.service.requests():
                print(request["method"], request["path"], request["body"][:200], file=sys.stderr)
            raise
        return {name: PageRecord(entries) for name, entries in findings.items()}

    def bodies(self, path: str) -> list[dict]:
        return [json.loads(request["body"] or "{}")
                for request in self.service.requests("POST", path=path)]


def with_query(page: str, query: str) -> str:
    if not query:
        return page
    return page + ("&" if "?" in page else "?") + query


def calling(fn: str, *args) -> list[dict]:
    return [{"fn": fn, "args": list(args)}]


class SurfaceFlag(PageCases, harness.EndToEndTest):
    PAGES = ("/", "/pricing/", "/checkout/?planId=flag", "/success/?checkout_id=flag")
    # (query, page marker, on the desktop surface)
    ROWS = (
        ("surface=desktop", "", True),
        ("surface=Desktop", "", False),
        ("surface=DESKTOP", "", False),
        ("surface=desktop%20", "", False),
        ("", "", False),
        ("", "true", True),
        ("", "text", False),
        ("surface=web", "true", True),
        ("surface=web&surface=desktop", "", False),
        ("surface=desktop&surface=web", "", True),
    )

    def test_desktop_only_for_the_first_surface_value_or_the_boolean_marker(self):
        self.service.route("POST", "/api/checkout",
                           harness.Response.json({"error": "not in this test"}, 400))
        self.service.route("POST", "/api/polar/confirm",
                           harness.Response.json({"error": "not in this test"}, 400))
        cases, expected = [], {}
        for p, page in enumerate(self.PAGES):
            for r, (query, marker, desktop) in enumerate(self.ROWS):
                name = f"{p}-{r}"
                cases.append({"name": name, "page": with_query(page, query), "marker": marker,
                              "calls": calling("eval", "window.__wova3Diagnostics")
                              if page == "/" else [], "settle": 300})
                expected[name] = (page, query, marker, desktop)
        records = self.run_cases("flag", cases)
        for name, (page, query, marker, desktop) in expected.items():
            with self.subTest(page=page, query=query, marker=marker):
                record = records[name]
                self.assertEqual(record.surface(), "desktop" if desktop else None)
                if page == "/":
                    self.assertEqual(record.results()[0]["surface"],
                                     "desktop" if desktop else "web")


class SameOriginLinks(PageCases, harness.EndToEndTest):
    def test_with_desktop_surface_sets_surface_on_paths_of_this_origin_only(self):
        host = self.world.app_host
        # (path, result on the desktop surface)
        rows = (
            ("/pricing/", "/pricing/?surface=desktop"),
            ("/chat?surface=web&x=1#top", "/chat?surface=desktop&x=1#top"),
            ("/a?x=1&surface=web&y=2&surface=again", "/a?x=1&surface=desktop&y=2"),
            (f"https://{host}/docs/?q=a+b", "/docs/?q=a+b&surface=desktop"),
            ("pricing/#enterprise", "/pricing/?surface=desktop#enterprise"),
            (f"https://www.{host}/docs/", f"https://www.{host}/docs/"),
            ("https://example.test/x?surface=web", "https://example.test/x?surface=web"),
        )
        pages = ("/", "/pricing/", "/checkout/?planId=links")
        self.service.route("POST", "/api/checkout",
                           harness.Response.json({"error": "not in this test"}, 400))
        cases = []
        for p, page in enumerate(pages):
            for surface in ("desktop", "web"):
                cases.append({"name": f"{p}-{surface}",
                              "page": with_query(page, "surface=" + surface),
                              "calls": [{"fn": "withDesktopSurface", "args": [path]}
                                        for path, _ in rows], "settle": 100})
        links = ("[...document.querySelectorAll('#viewPlans, #openEnterprise, #installAction,"
                 " [data-download-link], #apiGuide')].map((link) => link.getAttribute('href'))")
        for surface in ("desktop", "web"):
            cases.append({"name": "workspace-" + surface, "page": "/?surface=" + surface,
                          "calls": calling("eval", links), "settle": 100})
        # The sign-in callback page's own copy always applies and sends other origins home.
        cases.append({"name": "callback", "page": "/desktop/auth/callback/",
                      "calls": [{"fn": "withDesktopSurface", "args": [path]}
                                for path, _ in rows], "settle": 100})
        records = self.run_cases("links", cases)
        for p, page in enumerate(pages):
            with self.subTest(page=page):
                self.assertEqual(records[f"{p}-desktop"].results(), [result for _, result in rows])
                self.assertEqual(records[f"{p}-web"].results(), [path for path, _ in rows])
        # In document order: the install action, "View plans", "Open Enterprise", the API key
        # guide, and the two download links.
        workspace = ["/download/", "/pricing/", "/pricing/#enterprise", "/open-api/",
                     "/download/", "/download/"]
        self.assertEqual(records["workspace-web"].results(), [workspace])
        self.assertEqual(records["workspace-desktop"].results(), [[
            link.replace("/#", "/?surface=desktop#") if "#" in link else link + "?surface=desktop"
            for link in workspace]])
        callback = [result if result.startswith("/") else "/?surface=desktop"
                    for _, result in rows]
        self.assertEqual(records["callback"].results(), callback)


class SignInPaths(PageCases, harness.EndToEndTest):
    def test_desktop_sign_in_path_and_google_login_path(self):
        refused = (
            ("/api/auth/google",
             "/api/auth/google?surface=desktop&return_to=%2Fpricing%2F%3Fsurface%3Ddesktop"),
            ("/api/auth/google?return_to=/checkout/?planId=pro",
             "/api/auth/google?return_to=%2Fcheckout%2F%3FplanId%3Dpro%26surface%3Ddesktop"
             "&surface=desktop"),
            ("/api/auth/google?surface=web&return_to=%2Fx#f",
             "/api/auth/google?surface=desktop&return_to=%2Fx%3Fsurface%3Ddesktop#f"),
            ("/api/auth/google?return_to=https://example.test/",
             "/api/auth/google?return_to=https%3A%2F%2Fexample.test%2F&surface=desktop"),
            ("/api/auth/google/?return_to=/a", "/api/auth/google/?return_to=/a"),
            ("/api/auth/googler", "/api/auth/googler"),
            ("https://accounts.example.test/api/auth/google",
             "https://accounts.example.test/api/auth/google"),
        )
        login = (
            ("/chat?panel=api",
             "/api/auth/google?return_to=%2Fchat%3Fpanel%3Dapi%26surface%3Ddesktop&surface=desktop",
             "/api/auth/google?return_to=%2Fchat%3Fpanel%3Dapi"),
            ("", "/api/auth/google?return_to=%2F%3Fsurface%3Ddesktop&surface=desktop",
             "/api/auth/google?return_to=%2F"),
        )
        self.service.route("POST", "/api/checkout",
                           harness.Response.json({"error": "not in this test"}, 400))
        cases = []
        for page in ("/pricing/", "/checkout/?planId=signin"):
            for surface in ("desktop", "web"):
                cases.append({"name": f"{page}-{surface}",
                              "page": with_query(page, "surface=" + surface),
                              "calls": [{"fn": "desktopSignInPath", "args": [path]}
                                        for path, _ in refused], "settle": 100})
        for surface in ("desktop", "web"):
            cases.append({"name": f"login-{surface}", "page": "/?surface=" + surface,
                          "calls": [{"fn": "googleLoginPath", "args": [path]}
                                    for path, _, _ in login], "settle": 100})
        records = self.run_cases("signin", cases)
        for page in ("/pricing/", "/checkout/?planId=signin"):
            with self.subTest(page=page):
                self.assertEqual(records[f"{page}-desktop"].results(),
                                 [result for _, result in refused])
                self.assertEqual(records[f"{page}-web"].results(), [path for path, _ in refused])
        self.assertEqual(records["login-desktop"].results(), [desktop for _, desktop, _ in login])
        self.assertEqual(records["login-web"].results(), [web for _, _, web in login])


class ReturnPaths(PageCases, harness.EndToEndTest):
    def test_safe_return_to_keeps_only_paths_of_this_site(self):
        host = self.world.app_host
        long_path = "/" + "a" * 599
        rows = (
            (None, "/"),
            ("", "/"),
            (42, "/"),
            ("pricing/", "/"),
            ("//example.test/x", "/"),
            ("/api/auth/google", "/"),
            ("/api/auth/", "/"),
            (f"https://{host}/pricing/", "/"),
            ("/pricing/?x=1", "/pricing/?x=1"),
            ("/API/auth/x", "/API/auth/x"),
            ("/api/authx", "/api/authx"),
            (long_path, long_path[:500]),
        )
        records = self.run_cases("return", [{
            "name": "callback", "page": "/desktop/auth/callback/",
            "calls": [{"fn": "safeReturnTo", "args": [value]} for value, _ in rows],
            "settle": 100}])
        self.assertEqual(records["callback"].results(), [result for _, result in rows])
        self.assertEqual(len(records["callback"].results()[-1]), 500)


class OpeningOutside(PageCases, harness.EndToEndTest):
    def test_open_external_for_desktop_never_navigates_the_page_itself(self):
        host = self.world.app_host
        relative = "/api/auth/google?return_to=%2F"
        absolute = f"https://{host}{relative}"
        outside = "https://pay.example.test/c/1?x=a b"
        outside_url = "https://pay.example.test/c/1?x=a%20b"
        opened = {"target": "_blank", "features": "noopener,noreferrer"}
        # (api, surface, result, invoked, opened in a new tab)
        rows = (
            ("core", "desktop", True, True, False),
            ("own", "desktop", True, True, False),
            ("core-reject", "desktop", True, True, True),
            ("own-reject", "desktop", True, True, True),
            ("none", "desktop", True, False, True),
            ("core", "web", False, False, False),
            ("none", "web", False, False, False),
        )
        cases = []
        for page in ("/", "/pricing/", "/checkout/?planId=outside"):
            for api, surface, *_ in rows:
                cases.append({"name": f"{page}-{api}-{surface}", "api": api,
                              "page": with_query(page, "surface=" + surface),
                              "calls": [{"fn": "openExternalForDesktop", "args": [relative]},
                                        {"fn": "openExternalForDesktop", "args": [outside]}],
                              "settle": 200})
        self.service.route("POST", "/api/checkout",
                           harness.Response.json({"error": "not in this test"}, 400))
        records = self.run_cases("outside", cases)
        for page in ("/", "/pricing/", "/checkout/?planId=outside"):
            for api, surface, result, invoked, tab in rows:
                with self.subTest(page=page, api=api, surface=surface):
                    record = records[f"{page}-{api}-{surface}"]
                    self.assertEqual(record.results(), [result, result])
                    urls = [absolute, outside_url]
                    self.assertEqual(record.of("invoke"), [
                        {"command": "open_external", "args": {"url": url}} for url in urls
                    ] if invoked else [])
                    self.assertEqual(record.of("open"), [
                        dict(url=url, **opened) for url in urls] if tab else [])
                    self.assertEqual(record.of("navigated"), [])


class CheckoutDefaults(PageCases, harness.EndToEndTest):
    def test_plan_and_billing_period_from_the_query(self):
        # (query, plan, billing period)
        rows = (
            ("", "pro", "annual"),
            ("planId=max&billing=monthly", "max", "monthly"),
            ("plan=team", "team", "annual"),
            ("planId=plus&plan=team", "plus", "annual"),
            ("planId=&plan=team", "team", "annual"),
            ("planId=max&billing=Monthly", "max", "annual"),
            ("planId=max&billing=monthly&billing=annual", "max", "monthly"),
            ("planId=max&billing=weekly", "max", "annual"),
            ("planId=first&planId=second", "first", "annual"),
        )
        self.service.route("POST", "/api/checkout",
                           harness.Response.json({"error": "Checkout is closed."}, 400))
        cases = []
        for r, (query, *_) in enumerate(rows):
            for surface in ("desktop", "web"):
                page = "/checkout/?" + "&".join(filter(None, (query, "surface=" + surface)))
                cases.append({"name": f"{r}-{surface}", "page": page, "settle": 300})
        records = self.run_cases("defaults", cases)
        for r, (query, plan, billing) in enumerate(rows):
            for surface in ("desktop", "web"):
                with self.subTest(query=query, surface=surface):
                    record = records[f"{r}-{surface}"]
                    self.assertEqual(record.last("summary")["text"],
                                     f"Plan: {plan}. Billing: {billing}.")
        expected = []
        for _, plan, billing in rows:
            expected.append({"planId": plan, "billing": billing, "surface": "desktop"})
            expected.append({"planId": plan, "billing": billing})
        harness.wait_until(lambda: len(self.bodies("/api/checkout")) >= len(expected), 10,
                           "a checkout request from every page")
        self.assertCountEqual(self.bodies("/api/checkout"), expected)


class DesktopStylesheet(PageCases, harness.EndToEndTest):
    def test_marketing_and_footer_are_hidden_on_the_desktop_surface(self):
        shown = ("(() => { const display = (selector) => { const element ="
                 " document.querySelector(selector);"
                 " return element && getComputedStyle(element).display; };"
                 " return [display('.product-content'), display('.site-footer')]; })()")
        # (page, query, page marker, display of the product story and of the footer)
        rows = (
            ("/", "surface=desktop", "", ["none", "none"]),
            ("/", "", "true", ["none", "none"]),
            ("/", "surface=web", "", ["block", "flex"]),
            ("/", "surface=Desktop", "text", ["block", "flex"]),
            ("/pricing/", "surface=desktop", "", [None, "none"]),
            ("/pricing/", "", "", [None, "flex"]),
            ("/download/", "", "", [None, "flex"]),
        )
        records = self.run_cases("style", [
            {"name": str(r), "page": with_query(page, query), "marker": marker,
             "calls": calling("eval", shown), "settle": 100}
            for r, (page, query, marker, _) in enumerate(rows)])
        for r, (page, query, marker, display) in enumerate(rows):
            with self.subTest(page=page, query=query, marker=marker):
                self.assertEqual(records[str(r)].results(), [display])


if __name__ == "__main__":
    harness.main()

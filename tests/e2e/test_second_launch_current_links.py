"""Pages read the deep-link component's current links with "plugin:deep-link|get_current": null
until a link was recorded, then the link that the program was started with or that a second
start handed over alone."""

import json

import harness

BILLING = "mirvex://billing/success?order_id=42&payment=pending"
REPORT = "current-links"
# Every page of the workspace path reports the current links.
PAGE = b"""<!doctype html><meta charset="utf-8"><title>current links</title>
<script src="/__e2e__/report.js"></script>
<script>
  const outcome = (promise) =>
    promise.then((value) => ({ resolved: value }), (error) => ({ rejected: error }));
  (async () => {
    const invoke = window.__VELUM__.core.invoke;
    e2eReport("current-links", {
      page: location.pathname + location.search,
      current: await outcome(invoke("plugin:deep-link|get_current", {})),
    });
  })();
</script>
"""


class CurrentLinksForPages(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        self.service.route("GET", "/", harness.Response(200, PAGE, "text/html"))

    def report(self, page_start: str, since: float) -> dict:
        def found():
            for request in self.service.requests("POST", self.world.app_host,
                                                 harness.REPORT_PREFIX + REPORT, since):
                findings = json.loads(request["body"])
                if findings["page"].startswith(page_start):
                    return findings
            return None
        return harness.wait_until(found, 30, f"a report from {page_start}")

    def test_none_at_first_then_the_handed_over_link(self):
        app = self.start()
        first = self.report("/?surface=desktop", app.started_at)
        self.assertEqual(first["current"], {"resolved": None})

        second = self.start(BILLING)
        self.assertEqual(second.wait(), 0)
        after = self.report("/?surface=desktop&billing_return=1", second.started_at)
        self.assertEqual(after["current"], {"resolved": [BILLING]})
        self.stop(app)

    def test_the_link_of_the_first_start(self):
        app = self.start(BILLING)
        findings = self.report("/?surface=desktop&billing_return=1", app.started_at)
        self.assertEqual(findings["current"], {"resolved": [BILLING]})
        self.stop(app)


if __name__ == "__main__":
    harness.main()

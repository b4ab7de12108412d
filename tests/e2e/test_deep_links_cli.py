"""Deep links on the command line of a first start become navigations of the main window.

A navigation made on the main thread starts loading at once and cancels the load before it, so
when several navigations come in one turn of the loop the web service may see only the last."""

import harness

START = "/?surface=desktop"
BILLING = "mirvex://billing/success?order_id=42&utm_source=mail&payment=pending"
BILLING_TARGET = "/?surface=desktop&billing_return=1&order_id=42&payment=pending"
AUTH = "mirvex://auth/callback?code=abc&return_to=/pricing/"
AUTH_TARGET = "/desktop/auth/callback/?surface=desktop&code=abc&return_to=%2Fpricing%2F"


class DeepLinksOnTheCommandLine(harness.EndToEndTest):
    def pages_until(self, app, last):
        """The pages that the main window asked the web service for, in order, once `last` has
        been asked for and the window has settled."""
        self.service.wait_for("GET", self.world.app_host, last, since=app.started_at)
        self.service.wait_for_quiet(since=app.started_at)
        self.assertTrue(app.alive, app.stderr[-2000:])
        return [request["path"]
                for request in self.service.requests("GET", self.world.app_host,
                                                     since=app.started_at)
                if request["path"].startswith(("/?", "/desktop/"))]

    def test_a_billing_link_leads_to_the_workspace_with_the_payment_keys(self):
        app = self.start(BILLING)
        self.assertEqual(self.pages_until(app, BILLING_TARGET)[-1], BILLING_TARGET)
        self.stop(app)

    def test_an_auth_link_leads_to_the_sign_in_callback_page(self):
        app = self.start(AUTH)
        self.assertEqual(self.pages_until(app, AUTH_TARGET)[-1], AUTH_TARGET)
        self.stop(app)

    def test_of_two_links_the_window_ends_on_the_second(self):
        app = self.start(BILLING, AUTH)
        pages = self.pages_until(app, AUTH_TARGET)
        self.assertEqual(pages[-1], AUTH_TARGET)
        self.assertNotIn(BILLING_TARGET, pages[pages.index(AUTH_TARGET):])
        self.stop(app)

    def test_texts_that_are_no_deep_links_are_ignored(self):
        app = self.start("mirvex://Billing/success", f"https://{self.world.app_host}/pricing/",
                         "mirvex://billing/success/", "mirvex:auth/callback", "--flag")
        self.assertEqual(self.pages_until(app, START), [START])
        self.stop(app)


if __name__ == "__main__":
    harness.main()

"""velum's page API as the product's pages meet it in the main window: queries, the access
check's refusals, events between the page and the application, and the deep-link page API."""

import harness

OTHER_LINK = "mirvex://elsewhere/path?x=1"
BILLING = "mirvex://billing/success?order_id=7"
BILLING_TARGET = "/?surface=desktop&billing_return=1&order_id=7"


def refused(command: str) -> dict:
    return {"rejected": f"Command {command} not allowed by ACL"}


class PageApiCase(harness.EndToEndTest):
    def start_on(self, fixture: str, *args):
        return self.start(*args, env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + fixture)})


class Queries(PageApiCase):
    def test_a_product_page_in_the_main_window_meets_the_access_table(self):
        app = self.start_on("page-api.html")
        findings = self.service.wait_for_report("page-api", since=app.started_at)
        self.assertEqual(findings.pop("windowTitle"), {"resolved": "mirvex"})
        self.assertEqual(findings.pop("appVersion"), {"resolved": "0.1.0"})
        self.assertEqual(findings.pop("openExternal"), {"resolved": None})
        self.assertEqual(findings.pop("trayNew"), {"rejected": "plugin tray not found"})
        # The check lets the channel-fetch command through; there is simply nothing to fetch.
        self.assertEqual(findings.pop("channelFetch"), {
            "rejected": "no channel message of that id waits for this web view"})
        self.assertEqual(findings.pop("getCurrent"), {"resolved": None})
        self.assertEqual(findings, {
            "hasApi": True,
            "windowClose": refused("plugin:window|close"),
            "windowSetTitle": refused("plugin:window|set_title"),
            "deepLinkRegister": refused("plugin:deep-link|register"),
            "noPrefix": refused("window|title"),
            "noBar": refused("plugin:window"),
            "isRegistered": refused("plugin:deep-link|is_registered"),
        })
        call = self.tools.wait_for_call("xdg-open", 1)[0]
        self.assertEqual(call["args"], [self.world.url("/pricing/")])
        self.stop(app)

    def test_get_current_answers_the_link_of_the_first_start(self):
        app = self.start_on("page-api.html", OTHER_LINK)
        findings = self.service.wait_for_report("page-api", since=app.started_at)
        self.assertEqual(findings["getCurrent"], {"resolved": [OTHER_LINK]})
        self.stop(app)


class Events(PageApiCase):
    def test_a_page_hears_its_own_emits_until_it_stops_listening(self):
        app = self.start_on("page-api-events.html")
        findings = self.service.wait_for_report("page-api-events", since=app.started_at)
        self.assertEqual(findings, {
            "first": {"resolved": None},
            "to": {"resolved": None},
            "heard": [{"n": 1, "text": "a\u2028b"}, 2],
            "elsewhere": [{"n": 1, "text": "a\u2028b"}, 3],
            "invalid": {"rejected":
                        "event names may hold only letters, digits, `-`, `/`, `:` and `_`"},
        })
        self.stop(app)

    def test_a_page_that_emits_a_new_link_leads_the_window_to_its_target(self):
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "page-api-emit-link.html?link=" + BILLING.replace("?", "%3F"))})
        self.service.wait_for("GET", self.world.app_host, BILLING_TARGET, since=app.started_at)
        self.stop(app)

    def test_on_open_url_gets_the_link_of_a_second_launch(self):
        app = self.start_on("page-api-open-url.html")
        listening = self.service.wait_for_report("page-api-listening", since=app.started_at)
        self.assertEqual(listening, {"stop": "function"})
        second = self.start(OTHER_LINK)
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        opened = self.service.wait_for_report("page-api-opened", since=second.started_at)
        self.assertEqual(opened, {"urls": [OTHER_LINK]})
        self.stop(app)


if __name__ == "__main__":
    harness.main()

"""The page command open_external, called from a page of the web service in the main window."""

import json

import harness

PREFIX = "invalid args `url` for command `open_external`: "
INVALID_URL = {"rejected": "Invalid URL."}
NOT_WEB = {"rejected": "Only web URLs can be opened externally."}


def page(cases: str = "") -> str:
    return harness.TEST_PREFIX + "invoke.html" + (f"?cases={cases}" if cases else "")


class OpenExternal(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        # The opener's exit status is not examined: one that fails still counts as opened.
        self.tools.set_status("xdg-open", 3)
        self.app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(page())})
        self.findings = self.service.wait_for_report("invoke-scheme")

    def test_web_urls_reach_the_opener_as_serialised(self):
        host = self.world.app_host
        self.assertEqual(self.findings["upperCase"], {"resolved": None})
        self.assertEqual(self.findings["spaces"], {"resolved": None})
        calls = self.tools.calls("xdg-open")
        self.assertEqual([call["args"] for call in calls], [
            [f"https://{host}/api/auth/google"],
            [f"https://{host}/a%20b/c%20d?q=1%202"],
        ])

    def test_addresses_that_are_not_absolute_web_urls_are_refused(self):
        for case, expected in [("relative", INVALID_URL), ("empty", INVALID_URL),
                               ("mailto", NOT_WEB), ("file", NOT_WEB), ("javascript", NOT_WEB)]:
            with self.subTest(case):
                self.assertEqual(self.findings[case], expected)

    def test_arguments_that_are_not_a_url_text_are_refused_with_the_reading_error(self):
        expected = {
            "missing": "command open_external missing required key url",
            "integer": "invalid type: integer `1`, expected a string",
            "boolean": "invalid type: boolean `true`, expected a string",
            "nothing": "invalid type: null, expected a string",
            "sequence": "invalid type: sequence, expected a string",
            "map": "invalid type: map, expected a string",
            "float": "invalid type: floating point `1.5`, expected a string",
            "bytes": "command open_external expected a value for key url but the IPC call used"
                     " a bytes payload",
        }
        for case, text in expected.items():
            with self.subTest(case):
                self.assertEqual(self.findings[case], {"rejected": PREFIX + text})


class OpenExternalWithoutOpener(harness.EndToEndTest):
    missing_tools = ("xdg-open",)

    def test_a_missing_opener_rejects_with_the_system_error(self):
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(page("upperCase"))})
        findings = self.service.wait_for_report("invoke-scheme")
        self.assertEqual(findings["upperCase"], {"rejected": "No such file or directory (os error 2)"})


class SlowOpener(harness.EndToEndTest):
    """A generic xdg-open exits only with the browser that it started. Meanwhile the window goes
    on answering its pages and following the links that the browser hands back; the page's call
    settles once the opener has exited."""

    DELAY = 6
    BILLING = "mirvex://billing/success?order_id=42&payment=pending"
    BILLING_TARGET = "/?surface=desktop&billing_return=1&order_id=42&payment=pending"
    AUTH = "mirvex://auth/callback?code=abc&return_to=/pricing/"
    AUTH_TARGET = "/desktop/auth/callback/?surface=desktop&code=abc&return_to=%2Fpricing%2F"

    def setUp(self):
        super().setUp()
        self.tools.set_delay("xdg-open", self.DELAY)
        page = self.world.url(harness.TEST_PREFIX + "opener-meanwhile.html")
        self.app = self.start(env={"MIRVEX_DESKTOP_URL": page})
        self.opened = self.tools.wait_for_call("xdg-open")[0]

    def report(self, name):
        """A report of the page, and the time at which the web service received it."""
        request = self.service.wait_for("POST", path=harness.REPORT_PREFIX + name,
                                        since=self.app.started_at, what=f"the report {name!r}")
        return json.loads(request["body"]), request["time"]

    def test_another_request_is_answered_meanwhile_and_the_call_settles_after_the_opener(self):
        self.assertEqual(self.opened["args"], [f"https://{self.world.app_host}/api/auth/google"])
        meanwhile, told = self.report("opener-meanwhile")
        self.assertIsInstance(meanwhile.get("resolved"), str, meanwhile)
        settled, settled_told = self.report("opener-settled")
        self.assertEqual(settled["resolved"], None, settled)
        exited = self.tools.exits("xdg-open")
        self.assertEqual(len(exited), 1, "the call settled before the opener exited")
        self.assertLess(told, exited[0], "the other request waited for the opener")
        self.assertLess(exited[0], settled_told)
        self.assertLess(meanwhile["at"], settled["at"])

    def test_a_second_launch_leads_the_window_on_meanwhile(self):
        second = self.start(self.BILLING)
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        led = self.service.wait_for("GET", self.world.app_host, self.BILLING_TARGET,
                                    since=second.started_at)
        exited = self.tools.wait_for_exit("xdg-open")[0]
        self.assertLess(led["time"], exited, "the window waited for the opener")
        # The call of the page that the window left is answered after all, into nothing; the
        # window goes on following links.
        later = self.start(self.AUTH)
        self.assertEqual(later.wait(), 0, later.stderr[-2000:])
        self.service.wait_for("GET", self.world.app_host, self.AUTH_TARGET, since=later.started_at)
        self.assertTrue(self.app.alive, self.app.stderr[-2000:])
        self.stop(self.app)


if __name__ == "__main__":
    harness.main()

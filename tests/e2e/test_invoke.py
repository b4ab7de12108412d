"""The page-request bridge as pages meet it: window.__VELUM__.core.invoke over the "ipc" scheme,
also from a page whose own policy allows no connection elsewhere, requests with a wrong invoke
key, and child frames."""

import time

import harness

CASES = ("upperCase,relative,missing,integer,bytes,otherCommand,noComponent,deepLinkRegister,"
         "windowTitle")
KEY_LINE = "__VELUM_INVOKE_KEY__ expected (hidden) but received 0123456789abcdef0123456789abcdef\n"


class PagePolicies(harness.EndToEndTest):
    def outcomes(self, fixture: str, report: str) -> dict:
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            f"{harness.TEST_PREFIX}{fixture}?cases={CASES}")})
        findings = self.service.wait_for_report(report)
        self.stop(app)
        return findings

    def test_a_page_whose_policy_blocks_connections_gets_the_same_outcomes(self):
        over_scheme = self.outcomes("invoke.html", "invoke-scheme")
        under_policy = self.outcomes("invoke-csp.html", "invoke-csp")

        # Page commands other than open_external have no row in the access table.
        self.assertEqual(over_scheme["otherCommand"],
                         {"rejected": "Command open_internal not allowed by ACL"})
        # The tray's commands have rows, but no tray component is registered.
        self.assertEqual(over_scheme["noComponent"], {"rejected": "plugin tray not found"})
        # Only get_current of the deep-link commands is in the table.
        self.assertEqual(over_scheme["deepLinkRegister"],
                         {"rejected": "Command plugin:deep-link|register not allowed by ACL"})
        self.assertEqual(over_scheme["windowTitle"], {"resolved": "mirvex"})
        self.assertEqual(over_scheme["upperCase"], {"resolved": None})
        self.assertEqual(under_policy, over_scheme)
        self.assertEqual(len(self.tools.calls("xdg-open")), 2)


class Forgery(harness.EndToEndTest):
    def test_a_request_with_a_wrong_key_gets_no_answer_and_a_line_on_stderr(self):
        started = time.monotonic()
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "invoke-forged.html")})
        findings = self.service.wait_for_report("invoke-forged")
        self.assertGreaterEqual(time.monotonic() - started, 4)
        self.assertEqual(findings, {"state": "pending"})
        self.assertEqual(self.tools.calls("xdg-open"), [])
        self.stop(app)
        self.assertEqual(app.stderr.count(KEY_LINE), 1)

    def test_a_child_frame_of_another_origin_has_no_page_api(self):
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "invoke.html?cases=otherCommand")})
        findings = self.service.wait_for_report("invoke-child", host="www." + self.world.app_host)
        self.assertEqual(findings, {"hasApi": False})


class KeyStaysHidden(harness.EndToEndTest):
    def test_a_page_that_wraps_what_invoke_calls_never_sees_the_key(self):
        for fixture in ("invoke-spy.html", "invoke-spy-csp.html"):
            with self.subTest(fixture):
                app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
                    f"{harness.TEST_PREFIX}{fixture}?report={fixture}")})
                findings = self.service.wait_for_report(fixture)
                self.stop(app)
                self.assertEqual(findings, {
                    "outcome": {"rejected": "Command open_internal not allowed by ACL"},
                    "keyLike": []})


if __name__ == "__main__":
    harness.main()

"""The page-request bridge as pages meet it: window.__VELUM__.core.invoke over the "ipc" scheme,
also from a page whose own policy allows no connection elsewhere, requests with a wrong invoke
key, and child frames."""

import time

import harness

CASES = ("upperCase,relative,missing,integer,bytes,otherCommand,unwritableRefused,noComponent,"
         "deepLinkRegister,windowTitle")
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
        # The access check comes before the arguments are read.
        self.assertEqual(over_scheme["unwritableRefused"],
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


class ChildFrames(harness.EndToEndTest):
    def test_a_child_frame_with_any_key_it_can_get_gets_no_answer_and_runs_nothing(self):
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "invoke-hostile.html")})
        hostile = self.service.wait_for_report("invoke-hostile")
        attacker = self.service.wait_for_report("invoke-attacker",
                                                host="www." + self.world.app_host)
        self.stop(app)
        # The top page's hooks caught nothing, so the frame had only the guessed key and none.
        self.assertEqual(hostile["keyLike"], [])
        self.assertEqual(attacker["tried"], 2)
        # No script-message handler in the frame; every scheme request stays pending.
        self.assertEqual(attacker["states"], ["pending", "no handler"] * 2)
        self.assertEqual(attacker["topDocument"], "refused")
        self.assertEqual(self.tools.calls("xdg-open"), [])
        self.assertEqual(app.stderr.count("__VELUM_INVOKE_KEY__ expected (hidden) but received"), 2)

    def test_a_flood_of_forged_requests_is_not_kept(self):
        warm, flood = 200, 3000
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            f"{harness.TEST_PREFIX}invoke-flood.html?warm={warm}&flood={flood}")})
        frame_host = "www." + self.world.app_host
        self.service.wait_for_report("flood-warm", host=frame_host, timeout=120)
        before = resident_kib(app)
        done = self.service.wait_for_report("flood-done", host=frame_host, timeout=300)
        after = resident_kib(app)
        harness.wait_until(lambda: app.stderr.count(KEY_LINE) >= warm + flood, 60,
                           "one line per dropped request")
        self.stop(app)
        # All but the few held last have ended with an error; none was answered.
        self.assertEqual(done["answered"], 0)
        self.assertGreaterEqual(done["failed"], warm + flood - 256)
        self.assertLess(after - before, 16 * 1024,
                        f"the UI process grew from {before} KiB to {after} KiB")
        self.assertEqual(app.stderr.count(KEY_LINE), warm + flood)


def resident_kib(app) -> int:
    return int(app.status_field("VmRSS").split()[0])


class KeyStaysHidden(harness.EndToEndTest):
    def test_getters_planted_on_the_prototypes_never_see_the_key(self):
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "invoke-hostile.html")})
        findings = self.service.wait_for_report("invoke-hostile")
        self.stop(app)
        self.assertEqual(findings, {
            "outcomes": {
                "windowTitle": {"resolved": "mirvex"},
                "otherCommand": {"rejected": "Command open_internal not allowed by ACL"},
                "bytes": {"rejected": "invalid args `url` for command `open_external`: command "
                          "open_external expected a value for key url but the IPC call used a "
                          "bytes payload"},
                "missing": {"rejected": "invalid args `url` for command `open_external`: command "
                            "open_external missing required key url"},
            },
            "keyLike": []})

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

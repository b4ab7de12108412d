"""The page command open_external, called from a page of the web service in the main window."""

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


if __name__ == "__main__":
    harness.main()

"""The harness itself, with the bare window as its subject: what the other tests rely on."""

import json
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness


class Screenshots(unittest.TestCase):
    def read(self, data: bytes) -> harness.Shot:
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "shot.ppm"
            path.write_bytes(data)
            return harness.read_ppm(path)

    def test_both_sample_sizes_read_as_8_bits_and_whitespace_valued_samples_are_kept(self):
        # A first sample of 0x0A or 0x20 is a pixel, not more of the header's whitespace.
        wide = bytes([0x0A, 0x0A, 0x20, 0x20, 0x09, 0x09, 0xFF, 0xFF, 0, 0, 0x80, 0x80])
        for data in (b"P6\n2 1\n255\n\x0a\x20\x09\xff\x00\x80", b"P6 2 1 65535\n" + wide):
            shot = self.read(data)
            self.assertEqual((shot.width, shot.height), (2, 1))
            self.assertEqual(shot.row(0), [(0x0A, 0x20, 0x09), (0xFF, 0x00, 0x80)])
            self.assertEqual(shot.pixel(1, 0), (0xFF, 0x00, 0x80))

    def test_a_file_that_is_not_a_whole_picture_fails_at_once(self):
        for data in (b"", b"P6\n", b"P6\n2 1", b"P6\n2 1\n255\n\x01\x02", b"P3\n1 1\n255\n1 2 3"):
            with self.subTest(data=data), self.assertRaises(AssertionError):
                self.read(data)


class StandInService(harness.EndToEndTest):
    def test_routes_answer_pages_and_the_log_keeps_what_they_sent(self):
        self.service.route("GET", "/api/e2e/sign-in", harness.Response.json(
            {}, headers=[("Set-Cookie", "sid=s1; Path=/; Secure")]))
        self.service.route("POST", "/api/e2e/echo", lambda request: harness.Response.json(
            {"echo": json.loads(request["body"])}, status=201))
        page = self.world.url(harness.TEST_PREFIX + "api.html")
        self.start(page, option="--bare-window")

        self.assertEqual(self.service.wait_for_report("api"),
                         {"status": 201, "body": {"echo": {"code": "abc"}}})
        call = self.service.requests("POST", self.world.app_host, "/api/e2e/echo?step=2")[0]
        self.assertEqual(call["headers"]["origin"], self.world.url("").rstrip("/"))
        self.assertEqual(harness.cookies_of(call), {"sid": "s1"})
        self.assertEqual(json.loads(call["body"]), {"code": "abc"})

    def test_unknown_api_paths_get_a_json_not_found(self):
        self.service.route("GET", "/api/e2e/sign-in", harness.Response.json({}))
        self.start(self.world.url(harness.TEST_PREFIX + "api.html"), option="--bare-window")
        self.assertEqual(self.service.wait_for_report("api")["status"], 404)


    def test_paths_that_no_file_can_have_get_the_not_found_page(self):
        for path in ("/" + "a" * 300 + "/", "/pricing/%00", "/" + "b" * 5000):
            with self.subTest(path=path[:20]):
                status, headers = harness.first_answer(self.world.url(path))
                self.assertEqual((status, headers["content-type"]),
                                 (404, "text/html; charset=utf-8"))


class ToolStandIns(harness.EndToEndTest):
    missing_tools = ("update-desktop-database",)

    def run_tool(self, *argv: str) -> int:
        return subprocess.run(argv, env=self.desktop.env(), cwd=self.desktop.home).returncode

    def test_calls_are_recorded_with_the_status_set(self):
        self.tools.set_status("xdg-open", 3)
        self.assertEqual(self.run_tool("xdg-open", "https://example.org/a b"), 3)
        self.assertEqual(self.run_tool("xdg-mime", "default", "x.desktop"), 0)
        calls = [(call["tool"], call["args"], call["cwd"]) for call in self.tools.calls()]
        self.assertEqual(calls, [("xdg-open", ["https://example.org/a b"], str(self.desktop.home)),
                                 ("xdg-mime", ["default", "x.desktop"], str(self.desktop.home))])

    def test_a_missing_tool_is_found_nowhere_on_the_path(self):
        search_path = self.desktop.env()["PATH"]
        self.assertIsNone(shutil.which("update-desktop-database", path=search_path))
        self.assertIsNotNone(shutil.which("dbus-send", path=search_path))


class Teardown(harness.EndToEndTest):
    def test_leaving_a_desktop_ends_all_its_processes(self):
        def pids():
            return {process.pid for process in harness.processes()}

        before = pids()
        with harness.Desktop(self.desktop.folder.parent / "second", self.tools) as second:
            second.start(self.program("--bare-window"), self.world.url())
            harness.X11(second.env()).wait_for_window("mirvex")
            self.assertGreater(len(pids() - before), 3)
        harness.wait_until(lambda: pids() <= before, 10, "the second desktop's processes to end")


if __name__ == "__main__":
    harness.main()

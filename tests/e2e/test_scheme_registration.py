"""At every start the program makes itself the desktop's handler of "mirvex" links: the entry
file in XDG_DATA_HOME/applications, then update-desktop-database and xdg-mime."""

import os
import subprocess
from pathlib import Path

import harness

TITLE = "mirvex"
ENTRY = "mirvex-handler.desktop"
MIME_TYPE = "x-scheme-handler/mirvex"


class RegistrationCase(harness.EndToEndTest):
    def applications(self) -> Path:
        return self.desktop.data / "applications"

    def exec_value(self) -> str:
        return f'"{os.path.realpath(self.program())}" %u'

    def start_and_register(self):
        app = self.start()
        self.tools.wait_for_call("xdg-mime")
        self.x11.wait_for_window(TITLE)
        return app


class WithRecordingTools(RegistrationCase):
    def test_first_start_writes_the_entry_then_runs_both_tools(self):
        app = self.start_and_register()
        self.assertEqual((self.applications() / ENTRY).read_text(), "".join(
            line + "\n" for line in ["[Desktop Entry]", "Type=Application", "Name=mirvex",
                                     "Exec=" + self.exec_value(), "Terminal=false",
                                     "MimeType=" + MIME_TYPE, "NoDisplay=true"]))
        calls = self.tools.calls()
        self.assertEqual([(call["tool"], call["args"]) for call in calls], [
            ("update-desktop-database", [str(self.applications())]),
            ("xdg-mime", ["default", ENTRY, MIME_TYPE]),
        ])
        self.assertLess(calls[0]["time"], calls[1]["time"])
        self.stop(app)

    def test_a_second_start_writes_the_entry_back_with_both_keys_at_the_end(self):
        self.stop(self.start_and_register())
        app = self.start()
        self.tools.wait_for_call("xdg-mime", 2)
        self.assertEqual((self.applications() / ENTRY).read_text(), "".join(
            line + "\n" for line in ["[Desktop Entry]", "Type=Application", "Name=mirvex",
                                     "Terminal=false", "NoDisplay=true", "MimeType=" + MIME_TYPE,
                                     "Exec=" + self.exec_value()]))
        self.stop(app)

    def test_xdg_mime_failing_does_not_stop_the_start(self):
        self.tools.set_status("xdg-mime", 1)
        app = self.start_and_register()
        self.service.wait_for("GET", self.world.app_host, "/?surface=desktop",
                              since=app.started_at)
        self.assertTrue(app.alive, app.stderr[-2000:])
        self.stop(app)

    def test_a_second_process_registers_nothing(self):
        app = self.start_and_register()
        second = self.start("mirvex://billing/success?order_id=1")
        self.assertEqual(second.wait(), 0)
        self.assertEqual(len(self.tools.calls("update-desktop-database")), 1)
        self.stop(app)


class WithoutUpdateDesktopDatabase(RegistrationCase):
    missing_tools = ("update-desktop-database",)

    def test_start_up_fails_and_xdg_mime_is_not_run(self):
        app = self.start()
        self.assertEqual(app.wait(), 101)
        self.assertIn("failed to set up the application", app.stderr)
        self.assertIn("update-desktop-database", app.stderr)
        self.assertEqual(self.tools.calls("xdg-mime"), [])
        # The entry was written before the tool was looked for.
        self.assertTrue((self.applications() / ENTRY).exists())


class WithTheRealTools(RegistrationCase):
    real_tools = ("update-desktop-database", "xdg-mime")

    def query_default(self) -> str:
        return subprocess.run(["xdg-mime", "query", "default", MIME_TYPE],
                              env=self.desktop.env(), capture_output=True, text=True).stdout.strip()

    def test_the_desktop_names_the_entry_as_the_default_handler(self):
        app = self.start()
        self.x11.wait_for_window(TITLE)
        harness.wait_until(lambda: self.query_default() == ENTRY, 30,
                           f"xdg-mime to answer {ENTRY}")
        self.assertTrue((self.applications() / "mimeinfo.cache").exists())
        self.stop(app)


if __name__ == "__main__":
    harness.main()

"""At every start the program makes itself the desktop's handler of "mirvex" links: the entry
file in XDG_DATA_HOME/applications, then update-desktop-database and xdg-mime."""

import os
import signal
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

    def new_entry(self) -> str:
        return "".join(line + "\n" for line in [
            "[Desktop Entry]", "Type=Application", "Name=mirvex", "Exec=" + self.exec_value(),
            "Terminal=false", "MimeType=" + MIME_TYPE, "NoDisplay=true"])

    def rewritten_entry(self) -> str:
        """The entry that a later start writes back over the one that a first start wrote."""
        return "".join(line + "\n" for line in [
            "[Desktop Entry]", "Type=Application", "Name=mirvex", "Terminal=false",
            "NoDisplay=true", "MimeType=" + MIME_TYPE, "Exec=" + self.exec_value()])

    def tool_calls(self) -> list:
        return [(call["tool"], call["args"]) for call in self.tools.calls()]

    def registration_calls(self) -> list:
        return [("update-desktop-database", [str(self.applications())]),
                ("xdg-mime", ["default", ENTRY, MIME_TYPE])]

    def start_and_register(self):
        app = self.start()
        self.tools.wait_for_call("xdg-mime")
        self.x11.wait_for_window(TITLE)
        return app


class WithRecordingTools(RegistrationCase):
    def test_first_start_writes_the_entry_then_runs_both_tools(self):
        app = self.start_and_register()
        self.assertEqual((self.applications() / ENTRY).read_text(), self.new_entry())
        calls = self.tools.calls()
        self.assertEqual(self.tool_calls(), self.registration_calls())
        self.assertLess(calls[0]["time"], calls[1]["time"])
        self.stop(app)

    def test_a_second_start_writes_the_entry_back_with_both_keys_at_the_end(self):
        self.stop(self.start_and_register())
        app = self.start()
        self.tools.wait_for_call("xdg-mime", 2)
        self.assertEqual((self.applications() / ENTRY).read_text(), self.rewritten_entry())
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


class KilledWhileWritingTheEntry(RegistrationCase):
    """A start killed halfway through writing the entry (log-out, or the user) leaves the entry
    as it was, or none at all, and the next start writes it whole and registers the scheme. The
    program writes its temporary file unnamed where the file system allows it."""

    unnamed_files = True

    def preloaded(self, **variables: str) -> dict:
        env = {"LD_PRELOAD": os.path.realpath(self.program("--kill-mid-write")), **variables}
        if not self.unnamed_files:
            env["REFUSE_UNNAMED_FILES"] = "1"
        # An address-sanitized program would refuse to start with a library preloaded before
        # the sanitizer's own.
        env["ASAN_OPTIONS"] = ":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        return env

    def start_killed_while_writing(self) -> None:
        folder = os.path.realpath(self.applications())
        app = self.start(env=self.preloaded(KILL_MID_WRITE_IN=folder))
        self.assertEqual(app.wait(), -signal.SIGKILL, app.stderr[-2000:])
        self.stop(app)

    def files(self) -> list[str]:
        return sorted(path.name for path in self.applications().iterdir())

    def check_leftovers(self, kept: list[str]) -> None:
        """Beside the files in `kept`, the folder holds at most the killed start's temporary
        file, hidden and without the entry's suffix; none where files could be unnamed."""
        leftovers = [name for name in self.files() if name not in kept]
        if self.unnamed_files:
            self.assertEqual(leftovers, [])
            return
        self.assertEqual(len(leftovers), 1, leftovers)
        self.assertRegex(leftovers[0], r"^\.mirvex-handler\.desktop\.[A-Za-z0-9]{6}$")

    def start_again(self) -> None:
        app = self.start(env=self.preloaded())
        self.tools.wait_for_call("xdg-mime", len(self.tools.calls("xdg-mime")) + 1)
        self.x11.wait_for_window(TITLE)
        self.stop(app)

    def test_a_first_start_killed_leaves_no_entry_and_the_next_writes_it_whole(self):
        self.start_killed_while_writing()
        self.assertFalse((self.applications() / ENTRY).exists(), self.files())
        self.check_leftovers([])
        self.assertEqual(self.tools.calls(), [])

        self.start_again()
        self.assertEqual((self.applications() / ENTRY).read_text(), self.new_entry())
        self.check_leftovers([ENTRY])
        self.assertEqual(self.tool_calls(), self.registration_calls())

    def test_a_later_start_killed_leaves_the_old_entry_whole(self):
        self.stop(self.start_and_register())
        old = (self.applications() / ENTRY).read_bytes()

        self.start_killed_while_writing()
        self.assertEqual((self.applications() / ENTRY).read_bytes(), old)
        self.check_leftovers([ENTRY])
        self.assertEqual(self.tool_calls(), self.registration_calls())

        self.start_again()
        self.assertEqual((self.applications() / ENTRY).read_text(), self.rewritten_entry())
        self.check_leftovers([ENTRY])
        self.assertEqual(self.tool_calls(), self.registration_calls() * 2)


class KilledWhileWritingTheEntryWithoutUnnamedFiles(KilledWhileWritingTheEntry):
    unnamed_files = False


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

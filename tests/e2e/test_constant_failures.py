"""A compiled-in constant that fails to convert stops the program before anything is shown.

The fault-injection build makes one constant of the application context fail through its real
converter: the version text, the window label pattern or a remote URL pattern of the access
table. Each ends the context thread with its report naming the converter's error and the
statement in src/main.cpp that builds the context, then the fixed line, and exit status 101;
no window is created and the instance's bus name is never claimed.
"""

import re
import subprocess
import threading

import harness

CONTEXT_FAILED_LINE = "the velum generated context failed during its creation\n"
UNWRAP_FAILED = "called unwrap on a result that holds an error: "
TITLE = "mirvex"

# Fault, then the converter's error as its diagnostic form prints it.
CASES = [
    ("version", "a version needs major, minor and patch numbers"),
    ("window-label", 'invalid label pattern "main\0"'),
    ("url-pattern", 'invalid URL pattern "https://www.{host}/*(": '),
]


class BusNameWatch:
    """Every change of owner of one bus name while the watch runs, read with dbus-monitor."""

    # Claimed by the watch itself over a connection of its own, whose handshake takes the bus
    # several turns: a claim that reached the bus earlier shows before this one.
    MARKER = "test.e2e.BusNameWatch"

    def __init__(self, env: dict[str, str], name: str):
        rules = [("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
                  f"arg0='{watched}'") for watched in (name, self.MARKER)]
        self.env = env
        self.name = name
        self.process = subprocess.Popen(["dbus-monitor", "--session", *rules], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        self._lines: list[str] = []
        self._lock = threading.Lock()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        # The monitor reports losing its own name once it has become a monitor.
        self._wait_for("NameLost", "dbus-monitor to watch")

    def _read(self) -> None:
        for line in self.process.stdout:
            with self._lock:
                self._lines.append(line)

    def output(self) -> str:
        with self._lock:
            return "".join(self._lines)

    def _wait_for(self, text: str, what: str) -> None:
        harness.wait_until(lambda: text in self.output() or not self._reader.is_alive(), 30,
                           what)
        if text not in self.output():
            raise AssertionError(f"dbus-monitor ended before {what}")

    def caught_up(self) -> None:
        """Wait until the watch has seen every claim that reached the bus before this call."""
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.RequestName",
                        f"string:{self.MARKER}", "uint32:0"],
                       env=self.env, capture_output=True, check=True, timeout=30)
        self._wait_for(f'string "{self.MARKER}"', "the watch's own claim")

    def stop(self) -> str:
        self.process.terminate()
        self.process.wait(timeout=10)
        self._reader.join(timeout=10)
        self.process.stdout.close()
        return self.output()


class ConstantFailures(harness.EndToEndTest):
    def test_each_failed_conversion_ends_the_start_with_status_101(self):
        name = self.world.instance_bus_name
        for fault, error in CASES:
            with self.subTest(fault=fault):
                watch = BusNameWatch(self.desktop.env(), name)
                app = self.start(env={"MIRVEX_TEST_FAULT": fault}, option="--faults-program")
                status = app.wait(timeout=60)
                watch.caught_up()
                seen = watch.stop()

                self.assertEqual(status, 101, app.stderr[-2000:])
                self.assertTrue(app.stderr.endswith(CONTEXT_FAILED_LINE), app.stderr[-2000:])
                report = app.stderr[:-len(CONTEXT_FAILED_LINE)].splitlines()
                self.assertTrue(report[-1].startswith(
                    UNWRAP_FAILED + error.format(host=self.world.app_host)), report[-1])
                self.assertRegex(app.stderr, r"failed at src/main\.cpp:\d+:\d+")
                self.assertNotIn(name, seen)
                self.assertEqual(self.x11.windows(TITLE), [])
                self.assertEqual(self.service.requests(since=app.started_at), [])
                self.assertNoStrays()

    def test_every_conversion_names_the_same_statement_of_the_program_entry(self):
        positions = set()
        for fault, _ in CASES + [("context", "")]:
            app = self.start(env={"MIRVEX_TEST_FAULT": fault}, option="--faults-program")
            self.assertEqual(app.wait(timeout=60), 101, app.stderr[-2000:])
            positions.update(re.findall(r"failed at (src/main\.cpp:\d+:\d+)", app.stderr))
        self.assertEqual(len(positions), 1, positions)


if __name__ == "__main__":
    harness.main()

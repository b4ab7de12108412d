"""A compiled-in constant that fails to convert stops the program before anything is shown.

The fault-injection build makes one constant of the application context fail through its real
converter: the version text, the window label pattern or a remote URL pattern of the access
table. Each ends the context thread with its report naming the converter's error and the
statement in src/main.cpp that builds the context, then the fixed line, and exit status 101;
no window is created and the instance's bus name is never claimed.
"""

import re
import subprocess
import time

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

    def __init__(self, env: dict[str, str], name: str):
        rule = ("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
                f"arg0='{name}'")
        self.name = name
        self.process = subprocess.Popen(["dbus-monitor", "--session", rule], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        # The monitor reports losing its own name once it has become a monitor.
        self.output = ""
        while "NameLost" not in self.output:
            line = self.process.stdout.readline()
            if not line:
                raise AssertionError("dbus-monitor ended before it was watching")
            self.output += line

    def stop(self) -> str:
        self.process.terminate()
        rest, _ = self.process.communicate(timeout=10)
        return self.output + rest


class ConstantFailures(harness.EndToEndTest):
    def test_each_failed_conversion_ends_the_start_with_status_101(self):
        name = self.world.instance_bus_name
        for fault, error in CASES:
            with self.subTest(fault=fault):
                watch = BusNameWatch(self.desktop.env(), name)
                app = self.start(env={"MIRVEX_TEST_FAULT": fault}, option="--faults-program")
                status = app.wait(timeout=60)
                # Whatever a window or a claim would have shown has had time to arrive.
                time.sleep(1)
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

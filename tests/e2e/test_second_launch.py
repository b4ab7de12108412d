"""A second start hands its arguments to the running instance over the session bus and exits.

The instance handles a single deep link twice (the new-link event, then the callback's loop); a
navigation on the main thread cancels the load before it, so the web service may see the target
once or twice. What is sure is that it sees it at least once and that the window ends there."""

import re
import subprocess
import time
from pathlib import Path

import harness

TITLE = "mirvex"
START = "/?surface=desktop"
BILLING = "mirvex://billing/success?order_id=42&utm_source=mail&payment=pending"
BILLING_TARGET = "/?surface=desktop&billing_return=1&order_id=42&payment=pending"
AUTH = "mirvex://auth/callback?code=abc&return_to=/pricing/"
AUTH_TARGET = "/desktop/auth/callback/?surface=desktop&code=abc&return_to=%2Fpricing%2F"
MISSING_BUS = "unix:path=/nonexistent/mirvex-e2e/bus"


def pages(service, host, since):
    """The pages that the main window asked the web service for since `since`, in order."""
    return [request["path"] for request in service.requests("GET", host, since=since)
            if request["path"].startswith(("/?", "/desktop/"))]


class SecondLaunchCase(harness.EndToEndTest):
    def start_first(self, *args, env=None):
        """The first instance, once its window has loaded the start page."""
        app = self.start(*args, env=env)
        window = self.x11.wait_for_window(TITLE)
        self.service.wait_for("GET", self.world.app_host, START, since=app.started_at)
        self.service.wait_for_quiet(since=app.started_at)
        return app, window

    def hand_over(self, *args):
        """A second start with `args`; it must exit with status 0 and say nothing."""
        second = self.start(*args)
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        self.assertEqual(second.stderr, "")
        return second

    def take_focus_away(self):
        """Another client's window, given the input focus. Without a window manager, the
        program's request for the focus sets it directly, so the test sees the request's
        effect and not a window manager's focus policy."""
        other = self.desktop.start("xmessage", "-name", "other", "other window")
        window = harness.wait_until(lambda: self.x11.windows("other"), 10, "the other window")[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=self.desktop.env(),
                       check=True, timeout=10)
        self.assertEqual(self.x11.focused(), window)
        return other

    def settle(self, since):
        self.service.wait_for_quiet(since=since)
        return pages(self.service, self.world.app_host, since)


class HandOver(SecondLaunchCase):
    def test_a_billing_link_leads_the_running_window_there_and_brings_it_forward(self):
        app, window = self.start_first()
        other = self.take_focus_away()

        second = self.hand_over(BILLING)
        self.service.wait_for("GET", self.world.app_host, BILLING_TARGET, since=second.started_at)
        seen = self.settle(second.started_at)
        self.assertEqual(seen[-1], BILLING_TARGET)
        self.assertEqual(set(seen), {BILLING_TARGET})
        self.assertLessEqual(len(seen), 2)
        harness.wait_until(lambda: self.x11.focused() == window, 10, "the main window's focus")
        self.assertEqual(self.x11.windows(TITLE), [window])
        self.assertTrue(app.alive)
        other.stop()
        self.stop(app)

    def test_a_start_without_arguments_only_brings_the_window_forward(self):
        app, window = self.start_first()
        other = self.take_focus_away()

        second = self.hand_over()
        harness.wait_until(lambda: self.x11.focused() == window, 10, "the main window's focus")
        self.assertEqual(pages(self.service, self.world.app_host, second.started_at), [])
        self.assertEqual(self.x11.windows(TITLE), [window])
        other.stop()
        self.stop(app)

    def test_of_two_links_the_window_ends_on_the_second(self):
        app, _ = self.start_first()
        second = self.hand_over(BILLING, AUTH)
        self.service.wait_for("GET", self.world.app_host, AUTH_TARGET, since=second.started_at)
        seen = self.settle(second.started_at)
        self.assertEqual(seen[-1], AUTH_TARGET)
        self.assertNotIn(BILLING_TARGET, seen[seen.index(AUTH_TARGET):])
        self.stop(app)

    def test_the_instance_owns_its_bus_name_and_releases_it_when_its_window_closes(self):
        app, window = self.start_first()
        self.assertIn(self.world.instance_bus_name, self.desktop.bus_names())
        self.x11.close(window)
        self.assertEqual(app.wait(), 0)
        self.assertNotIn(self.world.instance_bus_name, self.desktop.bus_names())


class WebEngine(SecondLaunchCase):
    """The point of the program's split: only a process that runs the application loads the web
    engine, from the module beside the program."""

    ENGINE = ("libwebkit2gtk-4.1.so", "libjavascriptcoregtk-4.1.so")

    def loaded_files(self, trace):
        """The libraries that the dynamic loader's trace (LD_DEBUG=files) shows it loading."""
        return re.findall(r"\bfile=(\S+)\s+\[\d+\];\s+(?:needed|dynamically loaded) by", trace)

    def test_a_second_start_hands_over_without_loading_the_web_engine(self):
        app, window = self.start_first()
        maps = Path(f"/proc/{app.pid}/maps").read_text()
        for library in self.ENGINE:
            self.assertIn(library, maps)

        second = self.start(BILLING, env={"LD_DEBUG": "files"})
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        loaded = self.loaded_files(second.stderr)
        self.assertTrue(any(name.startswith("libgtk-3.so") for name in loaded), loaded)
        self.assertEqual([name for name in loaded if name.startswith(self.ENGINE)], [])
        self.assertNotIn("-desktop.so", second.stderr)
        self.service.wait_for("GET", self.world.app_host, BILLING_TARGET, since=second.started_at)
        self.assertEqual(self.x11.windows(TITLE), [window])
        self.stop(app)


class EarlyHandOver(SecondLaunchCase):
    def test_a_link_handed_over_before_the_instance_is_built_reaches_its_window(self):
        # The test build holds the claimed name unserved for two seconds before it loads its
        # module: the second start's call comes in that time.
        first = self.start(env={"MIRVEX_TEST_FAULT": "late-module"}, option="--faults-program")
        harness.wait_until(lambda: self.world.instance_bus_name in self.desktop.bus_names(), 10,
                           "the first instance's claim")
        second = self.start(BILLING)
        self.assertEqual(second.wait(), 0, second.stderr[-2000:])
        self.assertEqual(second.stderr, "")
        window = self.x11.wait_for_window(TITLE)
        self.service.wait_for("GET", self.world.app_host, BILLING_TARGET, since=first.started_at)
        seen = self.settle(first.started_at)
        self.assertEqual(seen[-1], BILLING_TARGET)
        self.assertEqual(self.x11.windows(TITLE), [window])
        self.assertTrue(first.alive, first.stderr[-2000:])
        self.stop(first)


class WithoutABus(SecondLaunchCase):
    def test_two_starts_run_as_two_instances(self):
        env = {"DBUS_SESSION_BUS_ADDRESS": MISSING_BUS}
        first = self.start(env=env)
        self.x11.wait_for_window(TITLE)
        second = self.start(env=env)
        harness.wait_until(lambda: len(self.x11.windows(TITLE)) == 2, 30, "two main windows")
        self.assertTrue(first.alive and second.alive)
        self.assertNotIn(self.world.instance_bus_name, self.desktop.bus_names())
        second.stop()
        self.stop(first)

    def test_a_malformed_bus_address_fails_the_start(self):
        app = self.start(env={"DBUS_SESSION_BUS_ADDRESS": "not a bus address"})
        self.assertEqual(app.wait(), 101)
        self.assertIn("error while running mirvex: failed to initialise the component "
                      "`single-instance`: \"not a bus address\" is not a valid D-Bus address",
                      app.stderr)
        self.assertEqual(self.x11.windows(TITLE), [])


class MalformedCalls(SecondLaunchCase):
    def call(self, *args):
        name = self.world.instance_bus_name
        path = "/" + name.replace(".", "/").replace("-", "_")
        return subprocess.run(
            ["gdbus", "call", "--session", "--timeout", "10", "--dest", name, "--object-path",
             path, "--method", "org.SingleInstance.DBus.ExecuteCallback", *args],
            env=self.desktop.env(), capture_output=True, text=True)

    def test_a_call_with_the_wrong_arguments_gets_an_error_and_the_instance_serves_on(self):
        app, _ = self.start_first()
        for args in ((), ("'not a list'", "'/'"), ("['/bin/mirvex']",),
                     ("['/bin/mirvex']", "'/'", "'extra'"), ("[1, 2]", "'/'")):
            with self.subTest(args=args):
                reply = self.call(*args)
                self.assertNotEqual(reply.returncode, 0, reply.stdout)
                self.assertIn("Error", reply.stderr)
        # A well-formed call from gdbus is a hand-over like any other.
        since = time.monotonic()
        self.assertEqual(self.call(f"['/bin/mirvex', '{AUTH}']", "'/'").stdout.strip(), "()")
        self.service.wait_for("GET", self.world.app_host, AUTH_TARGET, since=since)

        second = self.hand_over(BILLING)
        self.service.wait_for("GET", self.world.app_host, BILLING_TARGET, since=second.started_at)
        self.assertTrue(app.alive)
        self.stop(app)


if __name__ == "__main__":
    harness.main()

"""Many second starts, one after another and all at once, each with a link of its own.

Every hand-over must reach the instance and be answered after its callback; a bus monitor on
the session bus sees each "ExecuteCallback" call with its link and the reply to it. The web
service sees a link's target only when its load was not cancelled by the next navigation, which
second starts that come at once make likely; so for those the service is asked only for the
target of the link that the instance handled last."""

import re
import time

import harness

TITLE = "mirvex"
START = "/?surface=desktop"
SEQUENTIAL = 100
AT_ONCE = 20
# The targets are workspace addresses; a page of nothing keeps each load as short as the
# hand-over it shows, so that the next navigation rarely cancels it before it is sent.
BLANK_PAGE = b"<!doctype html><title>mirvex</title>"


def link(order_id: int) -> str:
    return f"mirvex://billing/success?order_id={order_id}&payment=paid"


def target(order_id: int) -> str:
    return f"/?surface=desktop&billing_return=1&order_id={order_id}&payment=paid"


class BusMonitor:
    """dbus-monitor on the test's session bus, reading "ExecuteCallback" calls and replies."""

    def __init__(self, desktop, folder):
        self.running = harness.Running(["dbus-monitor", "--session", "--monitor"],
                                       desktop.env(), folder, "dbus-monitor")
        harness.wait_until(lambda: "NameAcquired" in self.running.stdout, 10, "the monitor")

    def hand_overs(self):
        """(link, answer) per call in the order the bus passed them; answer is "return",
        "error" or None while unanswered."""
        messages = re.split(r"\n(?=\S)", self.running.stdout)
        calls, answers = [], {}
        for message in messages:
            head = message.split("\n", 1)[0]
            if "member=ExecuteCallback" in head:
                sender = re.search(r"sender=(\S+)", head)[1]
                serial = re.search(r" serial=(\d+)", head)[1]
                links = re.findall(r'string "(mirvex://[^"]*)"', message)
                calls.append(((sender, serial), links[0] if links else None))
            elif head.startswith(("method return", "error")):
                destination = re.search(r"destination=(\S+)", head)[1]
                reply_serial = re.search(r"reply_serial=(\d+)", head)[1]
                answers[(destination, reply_serial)] = head.split(" ", 1)[0] if head.startswith(
                    "error") else "return"
        return [(link_text, answers.get(key)) for key, link_text in calls]

    def stop(self):
        self.running.stop()


class ManySecondStarts(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        self.service.route("GET", "/", harness.Response(200, BLANK_PAGE, "text/html"))
        self.app = self.start()
        self.x11.wait_for_window(TITLE)
        self.service.wait_for("GET", self.world.app_host, START, since=self.app.started_at)
        self.monitor = BusMonitor(self.desktop, self.desktop.folder / "logs")

    def assert_every_hand_over_answered(self, links):
        harness.wait_until(lambda: len(self.monitor.hand_overs()) >= len(links), 10,
                           "the monitor to see every call")
        seen = self.monitor.hand_overs()
        self.assertCountEqual([text for text, _ in seen], links)
        self.assertEqual({answer for _, answer in seen}, {"return"})
        return [text for text, _ in seen]

    def finish(self):
        self.assertTrue(self.app.alive, self.app.stderr[-2000:])
        self.monitor.stop()
        self.stop(self.app)

    def test_one_after_another_every_link_reaches_the_window(self):
        since = time.monotonic()
        for order_id in range(SEQUENTIAL):
            second = self.start(link(order_id))
            self.assertEqual(second.wait(), 0, second.stderr[-2000:])
            # A second start takes less than a loaded machine may take to send the navigation's
            # request; the next one would cancel that load.
            self.service.wait_for("GET", self.world.app_host, target(order_id),
                                  since=second.started_at)
        self.assert_every_hand_over_answered([link(i) for i in range(SEQUENTIAL)])
        self.service.wait_for("GET", self.world.app_host, target(SEQUENTIAL - 1), since=since)
        self.service.wait_for_quiet(since=since)
        requested = {request["path"]
                     for request in self.service.requests("GET", self.world.app_host, since=since)}
        missing = [i for i in range(SEQUENTIAL) if target(i) not in requested]
        self.assertEqual(missing, [])
        self.finish()

    def test_all_at_once_every_hand_over_is_answered_and_the_window_ends_on_the_last(self):
        since = time.monotonic()
        seconds = [self.start(link(1000 + i)) for i in range(AT_ONCE)]
        for second in seconds:
            self.assertEqual(second.wait(60), 0, second.stderr[-2000:])
        order = self.assert_every_hand_over_answered([link(1000 + i) for i in range(AT_ONCE)])
        last = target(int(re.search(r"order_id=(\d+)", order[-1])[1]))
        self.service.wait_for("GET", self.world.app_host, last, since=since)
        self.service.wait_for_quiet(since=since)
        pages = [request["path"]
                 for request in self.service.requests("GET", self.world.app_host, since=since)
                 if request["path"].startswith("/?")]
        self.assertEqual(pages[-1], last)
        self.finish()


if __name__ == "__main__":
    harness.main()

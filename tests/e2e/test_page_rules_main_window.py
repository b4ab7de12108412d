"""The pages in the main window itself, with the real page marker and the real open_external:
the workspace page fills the window with nothing below it, a page whose address has no "surface"
is still on the desktop surface, and the sign-in callback page opens its return path signed in."""

import json
import tempfile
import time
from pathlib import Path

import harness

SIDEBAR = (0x19, 0x19, 0x27)
PAPER = (0x10, 0x10, 0x18)


class WorkspaceWindow(harness.EndToEndTest):
    def shot_showing(self, window: int, folder: Path, x: int, y: int,
                     colour: tuple) -> harness.Shot:
        """The first screenshot whose pixel (x, y) has `colour`: the page has been painted."""
        return self.x11.shot_when(window, folder / "shot.ppm",
                                  lambda shot: shot.pixel(x, y) == colour, 30,
                                  f"the colour {colour} at ({x}, {y})")

    def settled_shot(self, window: int, folder: Path) -> harness.Shot:
        """A screenshot equal to the one taken a moment before: the page has stopped changing
        (its loading state drawn over by the answers of the stand-in, say)."""
        shots = [self.x11.shot(window, folder / "settling.ppm")]

        def unchanged():
            time.sleep(0.5)
            shots.append(self.x11.shot(window, folder / "settling.ppm"))
            return shots[-1] if shots[-1] == shots[-2] else None
        return harness.wait_until(unchanged, 30, "the page to stop changing")

    def press_end(self, window: int) -> None:
        """A click in the page, so that it has the keyboard, and the End key."""
        self.x11.click(window, 900, 300)
        self.x11.key("End")

    def test_end_key_scrolls_a_tall_page(self):
        # Without this, a page that did not scroll would prove nothing about the workspace.
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "pages-tall.html")})
        window = self.x11.wait_for_window("mirvex")
        with tempfile.TemporaryDirectory() as folder:
            self.shot_showing(window, Path(folder), 640, 400, SIDEBAR)
            self.press_end(window)
            self.shot_showing(window, Path(folder), 640, 400, (0x7B, 0x5C, 0xFF))

    def test_the_workspace_fills_the_window_with_nothing_below(self):
        app = self.start()
        window = self.x11.wait_for_window("mirvex")
        self.service.wait_for("GET", path="/api/runtime", since=app.started_at)
        with tempfile.TemporaryDirectory() as folder:
            self.shot_showing(window, Path(folder), 110, 560, SIDEBAR)
            self.service.wait_for_quiet(since=app.started_at)
            before = self.settled_shot(window, Path(folder))
            self.press_end(window)
            # A scroll that the key started is under way or done by the time its handling shows.
            self.x11.wait_for_page_input(window, 900, 300)
            after = self.settled_shot(window, Path(folder))
        self.assertEqual((before.width, before.height), (1280, 860))
        for shot in (before, after):
            self.assertEqual(shot.pixel(110, 560), SIDEBAR)
            self.assertEqual(shot.pixel(900, 400), PAPER)
            self.assertEqual(shot.pixel(1200, 850), PAPER)
        # The story and the footer below the workspace are not displayed, so there is nothing
        # to scroll to.
        self.assertEqual(before, after)


class MarkerAlone(harness.EndToEndTest):
    def test_checkout_without_surface_in_its_address_pays_in_the_browser(self):
        payment = "https://pay.example.test/session/9?step=one two"
        self.service.route("POST", "/api/checkout",
                           harness.Response.json({"checkoutUrl": payment}))
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "pages-go.html?to=" + "/checkout/%3FplanId%3Dmax")})
        page = self.service.wait_for("GET", path="/checkout/?planId=max", since=app.started_at)
        self.assertNotIn("surface", page["path"])
        checkout = self.service.wait_for("POST", path="/api/checkout", since=app.started_at)
        self.assertEqual(json.loads(checkout["body"]),
                         {"planId": "max", "billing": "annual", "surface": "desktop"})
        self.tools.wait_for_call("xdg-open", 1)
        self.assertEqual([call["args"] for call in self.tools.calls("xdg-open")],
                         [["https://pay.example.test/session/9?step=one%20two"]])

    def test_refused_checkout_opens_the_desktop_sign_in_in_the_browser(self):
        host = self.world.app_host
        self.service.route("POST", "/api/checkout", harness.Response.json(
            {"signInPath": "/api/auth/google?return_to=%2Fpricing%2F%23plans"}, 401))
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url("/checkout/?plan=team")})
        self.tools.wait_for_call("xdg-open", 1)
        self.assertEqual([call["args"] for call in self.tools.calls("xdg-open")], [[
            f"https://{host}/api/auth/google?return_to=%2Fpricing%2F%3Fsurface%3Ddesktop%23plans"
            "&surface=desktop"]])
        self.assertEqual(self.service.requests("GET", path="/api/auth/google"), [])


class SignInCallback(harness.EndToEndTest):
    def test_the_callback_opens_its_return_path_signed_in(self):
        self.service.route("POST", "/api/auth/desktop/exchange",
                           harness.Response.json({"authenticated": True}))
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            "/desktop/auth/callback/?code=c-42&return_to=%2Fpricing%2F%3Fx%3D1")})
        opened = self.service.wait_for("GET", path="/pricing/?x=1&surface=desktop",
                                       since=app.started_at)
        exchanges = self.service.requests("POST", path="/api/auth/desktop/exchange")
        self.assertEqual([json.loads(request["body"]) for request in exchanges], [{"code": "c-42"}])
        self.assertLess(exchanges[0]["time"], opened["time"])


if __name__ == "__main__":
    harness.main()

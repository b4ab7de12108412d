"""A menu that a page in the main window sets as its window menu: it shows as a menu bar above
the page, and items chosen with the mouse reach the page through the menu's channel."""

import shutil
import tempfile
from pathlib import Path

import harness

PAGE_COLOUR = (255, 0, 255)


class WindowMenu(harness.EndToEndTest):
    def test_the_window_menu_shows_and_its_items_reach_the_page(self):
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "menu-page.html")})
        ready = self.service.wait_for_report("menu-ready")
        self.assertNotIn("error", ready)
        self.assertIsNone(ready["previous"])
        self.assertTrue(ready["againPrevious"])
        self.assertEqual(ready["texts"], ["Open", "Wrap"])
        self.assertEqual(ready["ids"], ["open", "wrap"])
        self.assertEqual((ready["checkedAfterSet"], ready["enabledAfterSet"],
                          ready["enabledAgain"]), (True, False, True))

        window = self.x11.wait_for_window("mirvex")
        geometry = self.x11.geometry(window)
        bar = geometry.height - ready["innerHeight"]
        self.assertGreater(bar, 10, "a menu bar above the web view")
        folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)

        def painted_until(condition, what):
            return self.x11.shot_when(window, folder / "window.ppm", condition, 10, what)

        # The web view paints its new place a moment after it moved below the bar.
        shot = painted_until(lambda shot: set(shot.row(bar + 5)) == {PAGE_COLOUR},
                             "the page painted below the bar")
        self.assertNotIn(PAGE_COLOUR, shot.row(bar // 2), "the bar is not the page")

        def choose(position: int) -> None:
            """File on the menu bar, then its item at `position` once the menu is open."""
            self.x11.click(window, 15, bar / 2)
            painted_until(lambda shot: PAGE_COLOUR not in shot.row(bar + 10)[:40],
                          "the File menu open")
            self.x11.click(window, 40, bar + bar * (position + 0.5) + 4)

        choose(0)
        self.assertEqual(self.service.wait_for_report("menu-activated-1"),
                         {"id": "open", "checked": True})
        painted_until(lambda shot: set(shot.row(bar + 10)) == {PAGE_COLOUR}, "the menu closed")
        choose(1)
        self.assertEqual(self.service.wait_for_report("menu-activated-2"),
                         {"id": "wrap", "checked": False})


class PopUp(harness.EndToEndTest):
    def test_a_menu_pops_up_where_the_page_asks_and_its_item_reaches_the_page(self):
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "menu-popup.html")})
        self.service.wait_for_report("popup-ready")
        window = self.x11.wait_for_window("mirvex")
        folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, folder)

        def painted_until(condition, what):
            return self.x11.shot_when(window, folder / "window.ppm", condition, 10, what)

        self.x11.click(window, 300, 300)
        self.assertEqual(self.service.wait_for_report("popup-shown"), {})
        painted_until(lambda shot: PAGE_COLOUR not in shot.row(30)[20:60], "the pop-up open")
        self.x11.click(window, 60, 20 + 12 + 4)
        self.assertEqual(self.service.wait_for_report("popup-activated-1"), {"id": "first"})
        painted_until(lambda shot: set(shot.row(30)) == {PAGE_COLOUR}, "the pop-up gone")


class AppMenu(harness.EndToEndTest):
    def test_the_app_menu_shows_in_the_window_and_hands_back_the_one_before(self):
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "menu-app.html")})
        findings = self.service.wait_for_report("menu-app")
        self.assertEqual({key: findings.get(key) for key in ("beforeFirst", "beforeSecond")},
                         {"beforeFirst": None, "beforeSecond": "app-a"})
        geometry = self.x11.geometry(self.x11.wait_for_window("mirvex"))
        self.assertGreater(geometry.height - findings["innerHeight"], 10, "a menu bar")


if __name__ == "__main__":
    harness.main()

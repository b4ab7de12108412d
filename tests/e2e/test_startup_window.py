"""Start-up: the main window's title, inside size, position and minimum size."""

import harness

TITLE = "mirvex"
SIZE = (1280, 860)
MINIMUM = (980, 680)


class MainWindow(harness.EndToEndTest):
    def test_window_is_titled_sized_and_centred(self):
        self.start()
        window = self.x11.wait_for_window(TITLE)
        geometry = self.x11.geometry(window)
        screen_width, screen_height = self.x11.screen_size()

        self.assertEqual((geometry.width, geometry.height), SIZE)
        self.assertAlmostEqual(geometry.x, (screen_width - SIZE[0]) / 2, delta=1)
        self.assertAlmostEqual(geometry.y, (screen_height - SIZE[1]) / 2, delta=1)
        self.assertEqual(self.x11.minimum_size(window), MINIMUM)


class ResizingUnderAWindowManager(harness.EndToEndTest):
    window_manager = True

    def test_window_cannot_be_made_smaller_than_its_minimum(self):
        self.start()
        window = self.x11.wait_for_window(TITLE)

        self.x11.resize(window, 600, 400)
        self.assert_size_becomes(window, MINIMUM)
        # A size above the minimum is taken as asked, so the refusal above is the minimum's.
        self.x11.resize(window, 1000, 700)
        self.assert_size_becomes(window, (1000, 700))

    def assert_size_becomes(self, window: int, size: tuple[int, int]):
        def current():
            geometry = self.x11.geometry(window)
            return (geometry.width, geometry.height)

        try:
            harness.wait_until(lambda: current() == size, 10, f"the size {size}")
        except harness.Timeout:
            self.assertEqual(current(), size)


if __name__ == "__main__":
    harness.main()

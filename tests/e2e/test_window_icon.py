"""The main window carries the window icon: the pixels of icons/32x32.png in _NET_WM_ICON."""

import re
import subprocess
from pathlib import Path

import harness

TITLE = "mirvex"
ICON = Path(__file__).resolve().parents[2] / "icons" / "32x32.png"


def png_as_argb(path: Path) -> list[int]:
    """The PNG's pixels as _NET_WM_ICON holds them: one ARGB number each, alpha straight."""
    rgba = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    return [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]
            for i in range(0, len(rgba), 4)]


def icons_of(x11: harness.X11, window: int) -> dict[tuple[int, int], list[int]]:
    """The icons in the window's _NET_WM_ICON, by size."""
    out = subprocess.run(["xprop", "-id", str(window), "-notype", "-f", "_NET_WM_ICON", "32c",
                          "_NET_WM_ICON"], env=x11.env, capture_output=True, text=True,
                         check=True).stdout
    values = [int(v) for v in re.findall(r"\d+", out.partition("=")[2])]
    icons = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        icons[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return icons


class WindowIcon(harness.EndToEndTest):
    def test_main_window_shows_the_bundle_icon(self):
        self.start()
        window = self.x11.wait_for_window(TITLE)
        icons = harness.wait_until(lambda: icons_of(self.x11, window), 10, "_NET_WM_ICON")

        self.assertEqual(list(icons), [(32, 32)])
        expected = png_as_argb(ICON)
        shown = icons[(32, 32)]
        self.assertEqual(len(shown), 32 * 32)
        differing = [i for i in range(len(expected)) if shown[i] != expected[i]]
        self.assertEqual(differing, [], f"{len(differing)} pixels differ, the first at "
                         f"{differing[:1] and divmod(differing[0], 32)[::-1]}")
        # The picture itself: transparent corners, the bar opaque bright blue.
        self.assertEqual(shown[0] >> 24, 0)
        bar = shown[22 * 32 + 16]
        self.assertEqual(bar >> 24, 255)
        self.assertGreater(bar & 0xff, 230)


if __name__ == "__main__":
    harness.main()

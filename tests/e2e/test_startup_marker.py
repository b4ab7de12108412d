"""Start-up: the page marker and the root element's dataset in the main window's pages."""

import harness

NOT_ALLOWED = "TypeError"


class PageMarker(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(harness.TEST_PREFIX + "marker.html")})

    def test_main_frame_has_a_fixed_marker_and_the_desktop_dataset(self):
        findings = self.service.wait_for_report("marker")

        self.assertIs(findings["value"], True)
        self.assertEqual(findings["descriptor"],
                         {"writable": False, "enumerable": False, "configurable": False})
        self.assertFalse(findings["enumerated"])
        # Strict-mode page code: each change throws and leaves the marker as it was.
        self.assertEqual(findings["assignment"], NOT_ALLOWED)
        self.assertEqual(findings["redefinition"], NOT_ALLOWED)
        self.assertEqual(findings["deletion"], NOT_ALLOWED)
        self.assertIs(findings["valueAfterChanges"], True)
        self.assertEqual(findings["surface"], "desktop")
        self.assertEqual(findings["desktopApp"], "mirvex")

    def test_child_frames_have_neither_marker_nor_dataset(self):
        children = {
            "child-same": self.world.app_host,
            "child-other": "www." + self.world.app_host,
        }
        for name, host in children.items():
            with self.subTest(name):
                findings = self.service.wait_for_report(name, host=host)
                self.assertEqual(findings,
                                 {"hasMarker": False, "surface": None, "desktopApp": None})


if __name__ == "__main__":
    harness.main()

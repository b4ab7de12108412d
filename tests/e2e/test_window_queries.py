"""Window, web view, app and path queries from a page of the stand-in service in the main
window, held against what the X server says of that window."""

import harness

FIXTURE = harness.TEST_PREFIX + "queries-window.html"


def resolved(value):
    return {"resolved": value}


class Queries(harness.EndToEndTest):
    def findings(self, query: str = "", env: dict = None) -> dict:
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(FIXTURE + query),
                              **(env or {})})
        findings = self.service.wait_for_report("queries-window", since=app.started_at)
        self.geometry = self.x11.geometry(self.x11.wait_for_window("mirvex"))
        self.stop(app)
        return findings

    def test_the_main_window_answers_as_the_x_server_shows_it(self):
        found = self.findings()
        x = self.geometry
        self.assertEqual((x.width, x.height), (1280, 860))
        self.assertEqual(found["title"], resolved("mirvex"))
        self.assertEqual(found["scaleFactor"], resolved(1))
        self.assertEqual(found["innerSize"], resolved({"width": x.width, "height": x.height}))
        self.assertEqual(found["innerPosition"], resolved({"x": x.x, "y": x.y}))
        # No window manager, so no frame.
        self.assertEqual(found["outerSize"], found["innerSize"])
        self.assertEqual(found["outerPosition"], found["innerPosition"])
        for name, expected in (("isVisible", True), ("isDecorated", True), ("isResizable", True),
                               ("isMinimized", False), ("isMaximized", False),
                               ("isFullscreen", False)):
            self.assertEqual(found[name], resolved(expected), name)
        self.assertEqual(found["allWindows"], resolved(["main"]))
        self.assertEqual(found["mainByLabel"], resolved("mirvex"))
        self.assertEqual(found["unknownLabel"], {"rejected": "no window has the label `other`"})
        self.assertIn(found["theme"]["resolved"], ("light", "dark"))
        self.assertEqual(found["activityName"],
                         {"rejected": "windows have no activity name on Linux"})

        width, height = self.x11.screen_size()
        monitors = found["monitors"]["resolved"]
        self.assertEqual(len(monitors), 1)
        self.assertEqual(monitors[0]["size"], {"width": width, "height": height})
        self.assertEqual(monitors[0]["position"], {"x": 0, "y": 0})
        self.assertEqual(monitors[0]["scaleFactor"], 1)
        self.assertEqual(found["currentMonitor"], resolved(monitors[0]))
        self.assertEqual(found["pointMonitor"], resolved(monitors[0]))

        self.assertEqual(found["webviews"], resolved([{"label": "main", "windowLabel": "main"}]))
        self.assertEqual(found["webviewSize"], found["innerSize"])

    def test_the_app_answers_from_the_compiled_in_context(self):
        found = self.findings()
        identifier = ".".join(reversed(self.world.app_host.split("."))) + ".desktop"
        self.assertEqual(found["version"], resolved("0.1.0"))
        self.assertEqual(found["name"], resolved("mirvex"))
        self.assertEqual(found["identifier"], resolved(identifier))
        self.assertRegex(found["velumVersion"]["resolved"], r"^\d+\.\d+\.\d+$")
        self.assertEqual(found["bundleType"], resolved(None))
        self.assertEqual(found["multipleWindows"], resolved(True))
        self.assertEqual(found["join"], resolved("/a/c"))
        # Outside the default sets: refused before any component sees them.
        self.assertEqual(found["setTitle"],
                         {"rejected": "Command plugin:window|set_title not allowed by ACL"})
        self.assertEqual(found["appHide"],
                         {"rejected": "Command plugin:app|app_hide not allowed by ACL"})

    def test_the_page_api_modules_wrap_the_same_commands(self):
        found = self.findings()
        self.assertEqual(found["modules"], resolved({
            "innerSize": {"type": "Physical", "width": 1280, "height": 860},
            "logicalWidth": 1280,
            "title": "mirvex",
            "webviewHeight": 860,
            "windows": ["main"],
            "version": "0.1.0",
            "join": "b",
            "homeIsAbsolute": True,
        }))

    def test_sizes_are_physical_pixels_at_a_scale_of_two(self):
        found = self.findings(env={"GDK_SCALE": "2"})
        x = self.geometry
        self.assertEqual((x.width, x.height), (2560, 1720))
        self.assertEqual(found["devicePixelRatio"], 2)
        self.assertEqual(found["scaleFactor"], resolved(2))
        self.assertEqual(found["innerSize"], resolved({"width": 2560, "height": 1720}))
        self.assertEqual(found["innerPosition"], resolved({"x": x.x, "y": x.y}))
        self.assertEqual(found["webviewSize"], found["innerSize"])
        self.assertEqual(found["modules"]["resolved"]["logicalWidth"], 1280)


class WithWindowManager(harness.EndToEndTest):
    window_manager = True

    def test_internal_toggle_maximize_fills_the_work_area(self):
        app = self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(FIXTURE + "?toggle=1")})
        found = self.service.wait_for_report("queries-window", since=app.started_at)
        x = self.x11.geometry(self.x11.wait_for_window("mirvex"))
        self.stop(app)
        maximized = found["maximized"]["resolved"]
        self.assertTrue(maximized["isMaximized"])
        self.assertEqual(maximized["innerSize"], {"width": x.width, "height": x.height})
        self.assertGreater(x.width, 1280)
        # The frame of the window manager now lies around the content.
        outer = found["outerSize"]["resolved"]
        inner = found["innerSize"]["resolved"]
        self.assertGreater(outer["height"], inner["height"])


if __name__ == "__main__":
    harness.main()

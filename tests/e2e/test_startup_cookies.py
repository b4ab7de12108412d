"""Start-up: a sign-in cookie survives a restart with the same home and XDG folders."""

import urllib.parse

import harness

NAME, VALUE = "session", "kept-across-restarts"


class CookiePersistence(harness.EndToEndTest):
    def test_cookie_from_the_service_is_sent_again_after_a_restart(self):
        query = urllib.parse.urlencode({"name": NAME, "value": VALUE})
        setter = self.world.url(harness.TEST_PREFIX + "set-cookie?" + query)
        first = self.start(env={"MIRVEX_DESKTOP_URL": setter})
        # The page's report goes out after the response with Set-Cookie has been taken in.
        self.service.wait_for("POST", path=harness.REPORT_PREFIX + "cookie-set")
        self.x11.close(self.x11.wait_for_window("mirvex"))
        first.wait()
        self.stop(first)

        second = self.start(env={"MIRVEX_DESKTOP_URL": None})
        request = self.service.wait_for("GET", path="/?surface=desktop", since=second.started_at)
        self.assertEqual(harness.cookies_of(request).get(NAME), VALUE)


if __name__ == "__main__":
    harness.main()

"""Start-up: the start URL that the main window asks the web service for."""

import harness

# The longest value that execve passes: 128 KiB per "NAME=value" string, its NUL included.
LONGEST_VALUE = 128 * 1024 - len("MIRVEX_DESKTOP_URL=") - 1


class StartUrl(harness.EndToEndTest):
    def first_page_request(self, value):
        """Start the program with MIRVEX_DESKTOP_URL = `value` (None: unset) and return the
        first request it makes, checking that it still runs then."""
        app = self.start(env={"MIRVEX_DESKTOP_URL": value})
        request = self.service.wait_for("GET", since=app.started_at)
        self.assertTrue(app.alive, "the program ended: " + app.stderr[-2000:])
        self.stop(app)
        return request

    def assert_default_start_url(self, request):
        self.assertEqual((request["host"], request["path"]),
                         (self.world.app_host, "/?surface=desktop"))

    def test_default_start_url_when_the_variable_is_unset(self):
        self.assert_default_start_url(self.first_page_request(None))

    def test_overrides_on_the_product_hosts_keep_all_but_surface(self):
        host, www = self.world.app_host, "www." + self.world.app_host
        cases = [
            (f"https://{www}/chat?x=1&surface=web#top", www, "/chat?x=1&surface=desktop"),
            (f"https://{host}/?a=1&&b&next=/pricing/", host,
             "/?a=1&b=&next=%2Fpricing%2F&surface=desktop"),
            (f"HTTPS://{host.upper()}/a?surface=x&q=a%20b", host, "/a?q=a+b&surface=desktop"),
        ]
        for value, expected_host, expected_path in cases:
            with self.subTest(value=value):
                request = self.first_page_request(value)
                self.assertEqual((request["host"], request["path"]), (expected_host, expected_path))

    def test_refused_and_bad_overrides_fall_back_to_the_default(self):
        host, www = self.world.app_host, "www." + self.world.app_host
        cases = {
            "plain http": f"http://{host}/",
            "another host": f"https://elsewhere.{host}.example/",
            "host with a trailing dot": f"https://{host}./",
            "empty": "",
            "not a URL": "mirvex desktop",
            # Would be accepted but for the byte 0xFF, which is no UTF-8.
            "not UTF-8": f"https://{www}/\udcff",
            "as long as the environment allows":
                "https://" + "a" * (LONGEST_VALUE - 30) + "." + host,
            "control character in the host": f"https://{www}\x01/",
        }
        for name, value in cases.items():
            with self.subTest(name):
                self.assert_default_start_url(self.first_page_request(value))


if __name__ == "__main__":
    harness.main()

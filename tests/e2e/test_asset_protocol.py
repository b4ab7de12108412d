"""The page set served under velum://localhost in the real program's web view.

A fixture page on the web service, loaded in the main window, fetches local addresses (the
scheme is CORS-enabled) and reports status, Content-Type and a digest of each body; the test
compares them with the files of public/. A fetch succeeds only when the answer's
Access-Control-Allow-Origin names the page's origin, so a refused fetch shows that header too."""

import hashlib
import urllib.parse

import harness
from harness.standin import PUBLIC

PAGE = harness.TEST_PREFIX + "assets-protocol.html"
CASES = harness.TEST_PREFIX + "assets-cases"
LOCAL = "velum://localhost"

# address, the file of public/ whose bytes come back, the type sent.
ANSWERS = [
    (LOCAL + "/", "index.html", "text/html"),
    (LOCAL, "index.html", "text/html"),
    (LOCAL + "/index.html", "index.html", "text/html"),
    (LOCAL + "/pricing", "pricing/index.html", "text/html"),
    (LOCAL + "/pricing/", "pricing/index.html", "text/html"),
    (LOCAL + "/pricing/index.html", "pricing/index.html", "text/html"),
    (LOCAL + "/assets/app.js?v=2#top", "assets/app.js", "text/javascript"),
    (LOCAL + "/assets/app.free-quota.js", "assets/app.free-quota.js", "text/javascript"),
    (LOCAL + "/assets/styles.css", "assets/styles.css", "text/css"),
    (LOCAL + "/assets/wova-gallery/missing.png", "index.html", "text/html"),
    (LOCAL + "/site.webmanifest", "site.webmanifest", "text/html"),
    (LOCAL + "/assets/orb.svg", "assets/orb.svg", "image/svg+xml"),
    (LOCAL + "/sitemap.xml", "sitemap.xml", "text/xml"),
    (LOCAL + "/BingSiteAuth.xml", "BingSiteAuth.xml", "text/xml"),
    (LOCAL + "/product.json", "product.json", "application/json"),
    (LOCAL + "/robots.txt", "robots.txt", "text/plain"),
    (LOCAL + "/priv%61cy/", "privacy/index.html", "text/html"),
    (LOCAL + "/Index.html", "index.html", "text/html"),
    (LOCAL + "/404.html", "404.html", "text/html"),
    (LOCAL + "/assets/wova-gallery/wova3-inner-faq.png", "assets/wova-gallery/wova3-inner-faq.png",
     "image/png"),
    (LOCAL + "/assets/wova-videos/wova3-inner-faq.webm", "assets/wova-videos/wova3-inner-faq.webm",
     "video/webm"),
    # Another host under the scheme: the path counts as empty.
    ("velum://elsewhere/pricing/", "index.html", "text/html"),
]


def digest(relative: str) -> tuple[int, str]:
    content = (PUBLIC / relative).read_bytes()
    return len(content), hashlib.sha256(content).hexdigest()


class AssetProtocol(harness.EndToEndTest):
    def setUp(self):
        super().setUp()
        self.service.route("GET", CASES, harness.Response.json([case[0] for case in ANSWERS]))

    def load(self, host: str, query: str = ""):
        """The main window, created on the fixture page of `host`."""
        return self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(PAGE + query, host)})

    def found(self, app, name: str = "assets", host: str = ""):
        report = self.service.wait_for_report(name, host or None, since=app.started_at)
        return report["origin"], {entry["address"]: entry for entry in report["found"]}

    def test_each_address_serves_its_file_with_its_type(self):
        app = self.load(self.world.app_host)
        origin, found = self.found(app)
        self.assertEqual(origin, "https://" + self.world.app_host)
        for address, relative, kind in ANSWERS:
            with self.subTest(address):
                entry = found[address]
                self.assertNotIn("error", entry)
                self.assertEqual(entry["status"], 200)
                self.assertEqual(entry["type"], kind)
                self.assertEqual((entry["length"], entry["sha256"]), digest(relative))
        self.assertEqual(found[LOCAL + "/assets/app.js?v=2#top"]["sha256"],
                         found[LOCAL + "/assets/app.free-quota.js"]["sha256"])
        self.stop(app)

    def test_answers_name_the_origin_the_window_was_created_with(self):
        # Created on the www host, the window's answers name that origin, so its page may read
        # them; once it has moved to the other host, its answers still name the first one and
        # the page there may not.
        www = "www." + self.world.app_host
        then = self.world.url(PAGE + "?report=moved", self.world.app_host)
        app = self.load(www, "?then=" + urllib.parse.quote(then, safe=""))
        origin, found = self.found(app, host=www)
        self.assertEqual(origin, "https://" + www)
        self.assertEqual(found[LOCAL + "/"]["status"], 200)

        origin, found = self.found(app, "moved", self.world.app_host)
        self.assertEqual(origin, "https://" + self.world.app_host)
        self.assertEqual({entry.get("error") for entry in found.values()}, {"TypeError"})
        self.stop(app)


if __name__ == "__main__":
    harness.main()

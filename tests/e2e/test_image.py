"""Images from a page in the main window: made from PNG bytes, read back, closed."""

import harness


class ImagesFromThePage(harness.EndToEndTest):
    def test_png_bytes_give_their_size_and_rgba_and_a_closed_image_fails_cleanly(self):
        self.start(env={"MIRVEX_DESKTOP_URL": self.world.url(
            harness.TEST_PREFIX + "image-page.html")})
        findings = self.service.wait_for_report("image")
        self.assertNotIn("error", findings)
        self.assertEqual(findings["size"], {"width": 3, "height": 2})
        self.assertEqual(findings["rgba"], findings["expected"])
        self.assertEqual(findings["close"], {"resolved": None})
        rejected = findings["sizeAfterClose"]["rejected"]
        self.assertRegex(rejected, r"^resource id \d+ not found$")
        self.assertEqual(findings["closeAgain"], {"rejected": rejected})
        self.assertEqual(findings["wrongCount"],
                         {"rejected": "image of 1 x 1 pixels needs 4 bytes of RGBA, not 5"})
        self.assertTrue(findings["truncated"]["rejected"].startswith("could not decode image: "))
        self.assertEqual(findings["newRgba"], [1, 2, 3, 4])


if __name__ == "__main__":
    harness.main()

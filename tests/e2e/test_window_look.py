"""What the four windows look like on a real X server: each opened through
the client's own UI and photographed 1:1 (the pictures are kept in
$MV_WINDOW_SHOTS, or in the session's folder with MV_E2E_KEEP=1), then
checked pixel by pixel against the built-in pictures at their places."""

import os
import time
import unittest

import harness
import window_checks as wc

# Screen and picture agree to within this much per channel (MainWindow's
# opacity of 253/255 lets two levels of the desktop through).
TOLERANCE = 8

# Where each built-in picture must show, in window coordinates: (what,
# picture file, place (x, y), size (width, height), place in the picture).
# Places keep 4 pixels clear of the window's left and right edges, where the
# rounded corners cut the picture, and clear of the buttons on the pictures.
PICTURES = {
    "MainWindow": [
        ("title banner", "TitleBannerImage.jpg", (4, 0), (775, 71), (4, 0)),
        ("banner right of the buttons", "TitleBannerImage.jpg", (853, 4), (1, 67), (853, 4)),
        ("minimise button", "MinimizeButtonImages.normal.jpg", (779, 2), (37, 37), (0, 0)),
        ("close button", "MainCloseButtonImages.normal.jpg", (816, 5), (37, 37), (0, 0)),
        ("footer", "FooterImage.jpg", (4, 611), (850, 30), (4, 0)),
    ],
    "AboutWindow": [
        ("panel", "AboutPanelImage.jpg", (4, 0), (284, 245), (4, 0)),
        ("panel below the button", "AboutPanelImage.jpg", (288, 35), (33, 210), (288, 35)),
        # The button starts two rows above the window: its top two rows are cut.
        ("close button", "AboutCloseButtonImages.normal.jpg", (288, 0), (33, 35), (0, 2)),
    ],
    "ExitConfirmWindow": [
        ("panel above the buttons", "ExitPanelImage.jpg", (4, 37), (317, 139), (4, 37)),
        ("panel left of the close button", "ExitPanelImage.jpg", (4, 0), (283, 37), (4, 0)),
        ("panel below the buttons", "ExitPanelImage.jpg", (4, 207), (317, 21), (4, 207)),
        # 72 x 32 pictures on 72 x 31 buttons: their last row is cut.
        ("OK button", "OkButtonImages.normal.jpg", (78, 176), (72, 31), (0, 0)),
        ("Cancel button", "CancelButtonImages.normal.jpg", (176, 176), (72, 31), (0, 0)),
        ("close button", "ExitCloseButtonImages.normal.jpg", (287, 3), (37, 34), (0, 3)),
    ],
    "UpdateWindow": [
        ("header", "UpdateHeaderImage.jpg", (4, 0), (525, 40), (4, 0)),
        ("close button", "UpdateCloseButtonImages.normal.jpg", (529, 4), (33, 34), (0, 3)),
        ("footer", "FooterImage.jpg", (4, 239), (558, 29), (4, 0)),
    ],
}

# The About panel's blue and the orange disc of its close button, by hand.
ABOUT_BLUE_POINTS = [(20, 200), (160, 20), (300, 230)]
ABOUT_ORANGE_POINTS = [(300, 10), (312, 16)]


def is_blue(colour):
    r, g, b = colour
    return b >= 120 and b - r >= 80


def is_orange(colour):
    r, g, b = colour
    return r >= 200 and 100 <= g <= 170 and b <= 60


def opacity_fraction(value):
    return 1.0 if value is None else value / 0xFFFFFFFF


class WindowLookTest(harness.DesktopTest):
    @classmethod
    def prepare_desktop(cls):
        cls.client = cls.session.start_client()
        cls.startup_frames = cls.watch_main_window_start()
        folder = os.environ.get("MV_WINDOW_SHOTS") or os.path.join(cls.session.dir, "shots")
        cls.shots = wc.capture_windows(cls.session, cls.client, folder)

    @classmethod
    def watch_main_window_start(cls):
        """Photographs MainWindow again and again from its first map until
        its start page shows, and counts in each photograph the pixels of the
        window's violet background as that frame's opacity would show it over
        the desktop. Returns (opacity, violet pixels) per frame."""
        session = cls.session
        desktop = wc.grab(session, area=(0, harness.SCREEN_SIZE[1] - 4, 4, 4)).getpixel((1, 1))
        window = cls.client.wait_for_window(size=wc.MAIN_SIZE)
        frames = []
        deadline = time.monotonic() + harness.CLIENT_START_TIMEOUT
        while time.monotonic() < deadline:
            before = opacity_fraction(session.opacity(window))
            shot = wc.grab(session, window)
            after = opacity_fraction(session.opacity(window))
            alpha = (before + after) / 2
            # How far the opacity may have moved while the frame was taken.
            slack = abs(after - before) * 128
            violet = wc.blend(wc.VIOLET, desktop, alpha)
            frames.append((alpha, wc.matching_pixels(shot, violet, 12 + slack)))
            if after >= 0.99 and wc.near(shot.getpixel((8, 300)), wc.MAIN_PAGE_BACKGROUND, 10):
                return frames
        raise harness.WaitTimeout("MainWindow never showed its start page")

    def shot(self, name):
        return self.shots[name][0]

    # -- MainWindow -------------------------------------------------------------

    def test_violet_background_never_shows_in_main_window(self):
        # Below a quarter of its opacity the window is mostly desktop, and the
        # violet cannot be told from other colours blended as far.
        seen = [(round(alpha, 2), count) for alpha, count in self.startup_frames if alpha >= 0.25]
        self.assertGreaterEqual(len(seen), 3, f"too few frames to judge: {self.startup_frames}")
        self.assertEqual([frame for frame in seen if frame[1]], [], "frames with violet pixels")
        self.assertEqual(wc.matching_pixels(self.shot("MainWindow"), wc.VIOLET, 16), 0)

    def test_hidden_button_lies_above_the_main_window(self):
        # 图形按钮1 has a window of its own, placed wholly above MainWindow's
        # top edge, so none of it can ever show.
        main = self.client.find_window(size=wc.MAIN_SIZE)
        x, y, width, height = wc.MAIN_HIDDEN_BUTTON
        children = [child.get_geometry() for child in main.query_tree().children]
        placed = [(g.x, g.y, g.width, g.height) for g in children if (g.width, g.height) == (width, height)]
        self.assertEqual(placed, [(x, y, width, height)])
        # The screen above the window shows the desktop there.
        screen = self.shot("screen-MainWindow")
        left, top, _, _ = self.shots["MainWindow"][1]
        desktop = screen.getpixel((2, harness.SCREEN_SIZE[1] - 2))
        above = screen.crop((left + x, top + y, left + x + width, top + y + height))
        self.assertEqual(wc.matching_pixels(above, desktop, 0), width * height)

    # -- Every window -----------------------------------------------------------

    def test_pictures_show_at_their_places(self):
        for window, places in PICTURES.items():
            for what, picture, at, size, source in places:
                with self.subTest(window=window, what=what):
                    self.assertEqual(
                        wc.picture_mismatches(self.shot(window), wc.asset_picture(picture), at, size, source,
                                              tolerance=TOLERANCE), [])

    def test_windows_sit_at_their_stored_places_inside_the_screen(self):
        # (50, 50) as stored for the dialogs; MainWindow's stored (100, 500)
        # would put its lower edge below the screen, so it is moved up.
        width, height = harness.SCREEN_SIZE
        places = {"AboutWindow": (50, 50), "UpdateWindow": (50, 50), "ExitConfirmWindow": (50, 50),
                  "MainWindow": (100, height - wc.MAIN_SIZE[1])}
        for name, place in places.items():
            with self.subTest(name):
                self.assertEqual(self.shots[name][1][:2], place)

    # -- AboutWindow ---------------------------------------------------------------

    def test_about_panel_blue_with_the_orange_close_disc(self):
        about = self.shot("AboutWindow")
        for point in ABOUT_BLUE_POINTS:
            self.assertTrue(is_blue(about.getpixel(point)), f"{point}: {about.getpixel(point)}")
        for point in ABOUT_ORANGE_POINTS:
            self.assertTrue(is_orange(about.getpixel(point)), f"{point}: {about.getpixel(point)}")
        # The 245-row panel leaves the last of the window's 246 rows to its
        # background colour, drawn red 0x90, green 0, blue 0xFF.
        bottom = about.crop((4, 245, 321, 246))
        self.assertEqual(wc.matching_pixels(bottom, wc.VIOLET, 2), 317)

    # -- UpdateWindow ---------------------------------------------------------------

    def test_update_pane_shows_the_update_page(self):
        update = self.shot("UpdateWindow")
        x, y, width, height = wc.UPDATE_PANE
        pane = update.crop((x, y, x + width, y + height))
        self.assertGreaterEqual(wc.matching_pixels(pane, (255, 255, 255), 2), width * height // 2)
        self.assertGreaterEqual(wc.matching_pixels(pane, wc.UPDATE_PAGE_BUTTON, 12), 500)


if __name__ == "__main__":
    unittest.main()

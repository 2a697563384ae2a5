"""MainWindow's two title-bar buttons on a real X server: the minimise button
minimises without hiding, the close button only asks, and both name their
action in a hover tip that no other place of the client shows."""

import unittest

import harness
import tray_checks as checks

# Small steps that keep the pointer inside a 37-pixel button around its centre.
WIGGLE = [(3, 0), (-3, 2), (5, -4), (-6, 1), (0, 6), (2, -2)] * 4
# Steps that keep it inside the 5-pixel strip of banner right of the close button.
NARROW_WIGGLE = [(1, 0), (-1, 3), (0, -4), (1, 5), (-1, -2), (0, 1)] * 4


class TitleBarButtonsTest(checks.SessionTest):
    START_DESK = True

    def setUp(self):
        self.assertTrue(self.desk.client.running(), "the client has ended")
        self.addCleanup(self.restore)

    def restore(self):
        """Closes what a failed test may have left open and shows MainWindow."""
        if not self.desk.client.running():
            return
        self.desk.move_to(*checks.POINTER_REST)
        for kind in (checks.ABOUT_WINDOW, checks.UPDATE_WINDOW, checks.EXIT_CONFIRM_WINDOW):
            window = self.desk.client.find_window(size=kind[0], caption=kind[1])
            if window is not None:
                self.session.send_close_request(window)
                self.desk.wait_window_gone(kind)
        if self.desk.state() != "shown":
            self.desk.choose("打开主窗口")
            self.desk.wait_for_state("shown")

    def assert_one_click_sound(self, since, what):
        sounds = self.sound.wait_sounds(since, 1)
        self.assertEqual(len(sounds), 1, f"{what}: expected the click sound once, heard {len(sounds)} sounds")
        self.assertTrue(checks.matches_clip(sounds[0], self.click_sound),
                        f"{what}: the sound heard is not the click sound: {sounds[0]}")

    def wiggle_over(self, window, centre, steps=WIGGLE):
        for dx, dy in steps:
            self.desk.move_within(window, (centre[0] + dx, centre[1] + dy))

    # -- clicks ------------------------------------------------------------------

    def test_minimise_button_minimises_without_hiding(self):
        since = self.sound.mark()
        self.desk.click_in(self.desk.main, checks.MINIMIZE_BUTTON_CENTRE)
        self.desk.wait_for_state("minimised")
        self.assert_one_click_sound(since, "the minimise button")
        self.assertIsNotNone(self.desk.tray_icon(), "the tray icon went with the window")

        # "打开主窗口" brings it back as a normal window.
        self.desk.choose("打开主窗口")
        self.desk.wait_for_state("shown")
        self.assertEqual(self.session.wm_state(self.desk.main), checks.WM_STATE_NORMAL)

    def test_close_button_only_asks(self):
        since = self.sound.mark()
        self.desk.click_in(self.desk.main, checks.CLOSE_BUTTON_CENTRE)
        confirm = self.desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        # The click sound, not the exit sound; the client runs on with
        # MainWindow as it was.
        self.assert_one_click_sound(since, "the close button")
        self.assertEqual(checks.transient_for(self.session, confirm), self.desk.main.id)
        self.assertTrue(self.desk.client.running())
        self.assertEqual(self.desk.state(), "shown")

        # Cancel closes the question and nothing else.
        since = self.sound.mark()
        self.desk.click_in(confirm, checks.EXIT_CANCEL_BUTTON_CENTRE)
        self.desk.wait_window_gone(checks.EXIT_CONFIRM_WINDOW)
        self.assert_one_click_sound(since, "Cancel")
        self.desk.barrier()
        self.assertTrue(self.desk.client.running())
        self.assertEqual(self.desk.state(), "shown")

    # -- hover tips ------------------------------------------------------------------

    def test_each_button_shows_its_tip(self):
        buttons = [("minimise button", checks.MINIMIZE_BUTTON_CENTRE, checks.MINIMIZE_TIP),
                   ("close button", checks.CLOSE_BUTTON_CENTRE, checks.CLOSE_TIP)]
        for name, centre, text in buttons:
            with self.subTest(name):
                since = self.sound.mark()
                self.desk.move_within(self.desk.main, centre)
                self.desk.wait_for_hover_tip(text)

                # Moving to and fro over the button keeps the one tip up.
                mapped = checks.MapWatcher(self.session)
                try:
                    self.wiggle_over(self.desk.main, centre)
                    self.desk.wait_for_hover_tip(text)
                    self.assertEqual([t for _, t in self.desk.shown_hover_tips()], [text])
                    self.assertEqual(mapped.mapped_hover_tips(), [], "the tip was shown anew")
                finally:
                    mapped.close()
                self.assertEqual(self.sound.wait_quiet_sounds(since), [], f"hovering the {name} played a sound")

                # Off the button, the tip goes.
                self.desk.move_to(*checks.POINTER_REST)
                harness.wait_until(lambda: not self.desk.shown_hover_tips(), checks.ACTION_TIMEOUT,
                                   "the tip to go when the pointer leaves")

    def assert_no_tip_while_hovering(self, window, point, where):
        mapped = checks.MapWatcher(self.session)
        try:
            self.wiggle_over(window, point, NARROW_WIGGLE)
            # Pointer movements are handled as they come; the tray menu that
            # pops up after them proves that they have been.
            self.desk.barrier()
            self.assertEqual(mapped.mapped_hover_tips(), [], f"a tip showed {where}")
        finally:
            mapped.close()

    def test_no_tip_elsewhere(self):
        for where, point in checks.BANNER_BESIDE_BUTTONS.items():
            with self.subTest(where):
                self.assert_no_tip_while_hovering(self.desk.main, point, f"on the banner {where}")

        # The close buttons of the other three windows have no tip either.
        for entry, kind in [("关于我们", checks.ABOUT_WINDOW), ("更新升级", checks.UPDATE_WINDOW),
                            ("退出系统", checks.EXIT_CONFIRM_WINDOW)]:
            with self.subTest(kind[1]):
                self.desk.choose(entry)
                window = self.desk.wait_for_window(kind)
                centre = checks.OTHER_CLOSE_BUTTON_CENTRES[kind]
                self.assert_no_tip_while_hovering(window, centre, f"over the close button of {kind[1]}")
                self.desk.click_in(window, centre)
                self.desk.wait_window_gone(kind)

        # The watcher does see tips: the minimise button's shows.
        mapped = checks.MapWatcher(self.session)
        try:
            self.desk.move_within(self.desk.main, checks.MINIMIZE_BUTTON_CENTRE)
            self.desk.wait_for_hover_tip(checks.MINIMIZE_TIP)
            self.assertEqual(len(mapped.mapped_hover_tips()), 1)
        finally:
            mapped.close()


if __name__ == "__main__":
    unittest.main()

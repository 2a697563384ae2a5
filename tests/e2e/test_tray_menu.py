"""The tray icon and its command menu on a real X server with trayer as the
notification area: the icon and its tip, the menu's rows, the seven web
links and the window commands, also while MainWindow is hidden or minimised."""

import os
import unittest

from PIL import Image

import harness
import tray_checks as checks

# The toolkit's default font, 9 pt at 96 dpi; its tool tips add a frame and
# margins of about 6 pixels to the text's width.
TIP_FONT_PIXELS = 12
TIP_FRAME_PIXELS = 6


class TrayMenuTest(checks.SessionTest):
    START_DESK = True

    def setUp(self):
        self.assertTrue(self.desk.client.running(), "the client has ended")
        # Every test starts and ends with no menu open and MainWindow shown.
        self.addCleanup(self.restore)

    def restore(self):
        """Closes what a failed test may have left open and shows MainWindow."""
        if not self.desk.client.running():
            return
        for kind in (checks.ABOUT_WINDOW, checks.UPDATE_WINDOW, checks.EXIT_CONFIRM_WINDOW):
            window = self.desk.client.find_window(size=kind[0], caption=kind[1])
            if window is not None:
                self.session.send_close_request(window)
                self.desk.wait_window_gone(kind)
        if self.desk.menus():
            for _ in range(3):
                self.session.xdotool("key", "Escape")
            self.desk.wait_menus_closed()
        if self.desk.state() != "shown":
            self.desk.choose("打开主窗口")
            self.desk.wait_for_state("shown")

    # -- helpers -----------------------------------------------------------------

    def picture(self, window, name):
        path = os.path.join(self.session.dir, f"{name}.png")
        return Image.open(self.session.screenshot(path, window))

    def assert_one_click_sound(self, since, what):
        sounds = self.sound.wait_sounds(since, 1)
        self.assertEqual(len(sounds), 1, f"{what}: expected the click sound once, heard {len(sounds)} sounds")
        self.assertTrue(checks.matches_clip(sounds[0], self.click_sound),
                        f"{what}: the sound heard is not the click sound: {sounds[0]}")

    def assert_silent(self, since, what):
        self.assertEqual(self.sound.wait_quiet_sounds(since), [], f"{what} played a sound")

    def bring_main_window_to(self, state):
        """From MainWindow shown with the toggle state at 0 or 1, hides it with
        double clicks or minimises it from the menu."""
        if state == "hidden":
            # Two double clicks at most: the first may only set the toggle state.
            for _ in range(2):
                if self.desk.state() == "hidden":
                    break
                self.desk.double_click_icon()
                self.desk.barrier()
        elif state == "minimised":
            self.desk.choose("最小化托盘")
        self.desk.wait_for_state(state)

    # -- the icon ------------------------------------------------------------------

    def test_icon_is_docked_with_its_tip(self):
        icon = self.desk.wait_for_tray_icon()
        _, _, width, height = self.session.geometry(icon)
        self.assertGreater(width * height, 0)
        # The application icon is drawn, not an empty square.
        colours = self.picture(icon, "tray-icon").getcolors(maxcolors=width * height)
        self.assertGreater(len(colours), 8, "the tray icon shows no picture")

        # The toolkit shows the tip as its own tool-tip window, owned by the
        # icon's window. The tip's text is drawn, not named, on the X server;
        # its width shows it is this text and not another.
        self.desk.move_to(*self.desk.icon_centre())
        tip = harness.wait_until(lambda: self.desk.toolkit_tip_for(icon), checks.ACTION_TIMEOUT,
                                 "the tray icon's tip")
        _, _, tip_width, _ = self.session.geometry(tip)
        text_width = checks.text_width(checks.TRAY_TIP, TIP_FONT_PIXELS)
        self.assertLessEqual(abs(tip_width - TIP_FRAME_PIXELS - text_width), 10,
                             f"a tip {tip_width} px wide does not fit {checks.TRAY_TIP!r} ({text_width:.0f} px)")
        self.desk.move_to(*checks.POINTER_REST)
        harness.wait_until(lambda: self.desk.toolkit_tip_for(icon) is None, checks.ACTION_TIMEOUT,
                           "the tray icon's tip to go")

    # -- the menu -------------------------------------------------------------------

    def test_menu_rows_and_submenu(self):
        since = self.sound.mark()
        opened_before = len(self.session.opened_addresses())
        menu = self.desk.open_menu()
        rows = checks.menu_rows(self.picture(menu, "menu"))
        kinds = [kind for kind, _, _ in rows]
        self.assertEqual(kinds, ["line"] + ["entry"] * len(checks.MENU_ENTRIES),
                         f"the menu's rows, top to bottom: {rows}")

        # "软件升级" only opens its submenu, of two entries.
        submenu = self.desk.open_submenu(menu)
        sub_rows = checks.menu_rows(self.picture(submenu, "submenu"))
        self.assertEqual([kind for kind, _, _ in sub_rows], ["entry"] * len(checks.SUBMENU_ENTRIES),
                         f"the submenu's rows: {sub_rows}")
        self.session.xdotool("key", "Escape")
        harness.wait_until(lambda: [w.id for w in self.desk.menus()] == [menu.id], checks.ACTION_TIMEOUT,
                           "the submenu to close")
        # Return on "软件升级" opens the submenu again and chooses nothing.
        self.session.xdotool("key", "Return")
        harness.wait_until(lambda: len(self.desk.menus()) == 2, checks.ACTION_TIMEOUT,
                           "the submenu to open from Return")
        self.session.xdotool("key", "Escape", "Escape")
        self.desk.wait_menus_closed()
        self.desk.barrier()
        self.assert_silent(since, "opening the menu and its submenu")
        self.assertEqual(len(self.session.opened_addresses()), opened_before)
        self.assertEqual(self.desk.state(), "shown")

    def test_menu_pops_up_whatever_the_main_window_state(self):
        for state in ("hidden", "minimised"):
            with self.subTest(state):
                self.bring_main_window_to(state)
                menu = self.desk.open_menu()
                self.assertEqual(len(checks.menu_rows(self.picture(menu, f"menu-{state}"))),
                                 1 + len(checks.MENU_ENTRIES))
                self.desk.close_menu()
                self.assertEqual(self.desk.state(), state)
                self.restore()

    # -- web links -----------------------------------------------------------------

    def test_each_web_entry_opens_its_address_once(self):
        settings = checks.build_settings(self.session.client_path)
        for entry, address in checks.web_items(settings):
            with self.subTest(entry):
                opened_before = len(self.session.opened_addresses())
                since = self.sound.mark()
                self.desk.choose(entry)
                self.assert_one_click_sound(since, entry)
                # A second hand-over would have come by now: the sound has
                # played out and gone quiet since.
                self.desk.barrier()
                self.assertEqual(self.session.opened_addresses()[opened_before:], [address])
                self.assertEqual(self.desk.state(), "shown")
                self.assertTrue(self.desk.client.running())

    def test_web_entry_leaves_a_hidden_or_minimised_window_so(self):
        settings = checks.build_settings(self.session.client_path)
        entry, address = checks.web_items(settings)[0]
        for state in ("hidden", "minimised"):
            with self.subTest(state):
                self.bring_main_window_to(state)
                opened_before = len(self.session.opened_addresses())
                self.desk.choose(entry)
                harness.wait_until(lambda: len(self.session.opened_addresses()) > opened_before,
                                   checks.ACTION_TIMEOUT, "the address to be handed over")
                self.desk.barrier()
                self.assertEqual(self.session.opened_addresses()[opened_before:], [address])
                self.assertEqual(self.desk.state(), state)
                self.restore()

    # -- window commands ------------------------------------------------------------

    def test_window_entries_open_their_windows_owned_by_the_main_window(self):
        commands = [("关于我们", checks.ABOUT_WINDOW), ("更新升级", checks.UPDATE_WINDOW),
                    ("退出系统", checks.EXIT_CONFIRM_WINDOW)]
        for state in ("shown", "hidden", "minimised"):
            for entry, kind in commands:
                with self.subTest(entry=entry, main_window=state):
                    self.bring_main_window_to(state)
                    since = self.sound.mark()
                    self.desk.choose(entry)
                    window = self.desk.wait_for_window(kind)
                    self.assert_one_click_sound(since, entry)
                    self.assertEqual(checks.transient_for(self.session, window), self.desk.main.id,
                                     f"{kind[1]} is not owned by MainWindow")
                    self.assertEqual(self.desk.state(), state)
                    # Its own close button closes it; the client runs on.
                    self.desk.click_in(window, checks.OTHER_CLOSE_BUTTON_CENTRES[kind])
                    self.desk.wait_window_gone(kind)
                    self.assertTrue(self.desk.client.running())
                    self.restore()

    def test_open_main_window_brings_it_back(self):
        for state in ("hidden", "minimised"):
            with self.subTest(state):
                self.bring_main_window_to(state)
                since = self.sound.mark()
                self.desk.choose("打开主窗口")
                self.desk.wait_for_state("shown")
                self.assert_one_click_sound(since, "打开主窗口")
                self.assertNotEqual(self.session.wm_state(self.desk.main), checks.WM_STATE_ICONIC)
                self.assertIsNotNone(self.desk.tray_icon())


if __name__ == "__main__":
    unittest.main()

"""The tray icon on a panel that shows status-notifier items (xfce4-panel):
the client's one item and its icon on the panel, single clicks toggling
MainWindow, the panel's own menu of the item holding the command menu in
order with each entry reaching its handler, and the way out through it."""

import os
import unittest

from PIL import Image

import harness
import tray_checks as checks
import xfce_desktop as xfce
from notifier_bus import EXPORTED_MENU, IDS

ICON_SIZES = [(16, 16), (32, 32), (48, 48)]


class StatusNotifierTrayTest(harness.DesktopTest):
    @classmethod
    def desktop(cls):
        return xfce.XfceSession()

    @classmethod
    def prepare_desktop(cls):
        cls.recorder = xfce.CallRecorder(cls.session)

    def setUp(self):
        # Each test starts from start-up: the toggle state is the client's own.
        self.desk = xfce.start_panel_desk(self.session, self.recorder)
        self.addCleanup(self.desk.stop)

    def picture(self, window, name):
        return Image.open(self.session.screenshot(os.path.join(self.session.dir, f"{name}.png"), window))

    # -- the item and its icon ---------------------------------------------------

    def test_one_item_drawn_on_the_panel(self):
        # Exactly one item of the client's is registered, and nothing of it is
        # docked as an XEmbed icon: the toolkit's own tray icon never came.
        self.assertEqual(len(self.session.items_of(self.desk.client.pid)), 1,
                         self.session.registered_items())
        self.assertEqual([w for w in self.session.tray_icons() if self.desk._owned(w)], [])

        properties = {
            "Category": "ApplicationStatus",
            "Status": "Active",
            "ItemIsMenu": False,
        }
        for name, value in properties.items():
            with self.subTest(name):
                self.assertEqual(self.desk.item_property(name), value)
        self.assertEqual(str(self.desk.item_property("ToolTip")[2]), checks.TRAY_TIP)
        pictures = self.desk.item_property("IconPixmap")
        self.assertEqual([(int(w), int(h)) for w, h, _ in pictures], ICON_SIZES)
        for width, height, pixels in pictures:
            self.assertEqual(len(pixels), 4 * width * height)

        # The panel draws the application icon, not an empty square.
        x, y, width, height = self.session.icon_box()
        self.assertLessEqual(max(width, height), 30)
        picture = self.session.panel_picture("icon").crop((x, y, x + width, y + height))
        self.assertGreater(len(picture.getcolors(maxcolors=width * height)), 8, "the icon shows no picture")

    # -- clicks ----------------------------------------------------------------------

    def test_single_clicks_follow_the_toggle_state(self):
        # The panel passes a single click on as Activate, which toggles as a
        # double click does on an XEmbed tray: start-up leaves the state at 0,
        # so the first click changes nothing visible, the second hides, the
        # third shows. A middle click (SecondaryActivate) does nothing, so the
        # click after it hides again.
        steps = [(1, "shown"), (1, "hidden"), (1, "shown"), (2, "shown"), (1, "hidden"), (1, "shown")]
        for number, (button, expected) in enumerate(steps, 1):
            self.desk.click_icon(button=button)
            self.desk.barrier()
            self.assertEqual(self.desk.state(), expected, f"after step {number}, button {button}")

    # -- the menu ------------------------------------------------------------------

    def test_panel_menu_is_the_command_menu(self):
        # The exported layout, read as the panel reads it.
        self.assertEqual(self.desk.exported_menu(), EXPORTED_MENU)
        self.assertFalse(self.desk.item_property("ItemIsMenu"))

        # The panel's menu of the item: the separator line first, then the
        # eleven entries; "软件升级" opens its two.
        before = len(self.recorder.calls())
        panel_menu = self.desk.open_menu()
        rows = checks.menu_rows(self.picture(panel_menu, "panel-menu"))
        self.assertEqual([kind for kind, _, _ in rows], ["line"] + ["entry"] * len(checks.MENU_ENTRIES), rows)
        submenu = self.desk.open_submenu(panel_menu)
        sub_rows = checks.menu_rows(self.picture(submenu, "panel-submenu"))
        self.assertEqual([kind for kind, _, _ in sub_rows], ["entry"] * len(checks.SUBMENU_ENTRIES), sub_rows)
        self.session.xdotool("key", "Escape", "Escape")
        self.desk.wait_menus_closed()
        # It was built from the client's menu, asked over the bus.
        asked = {member for _, member, _ in self.recorder.calls()[before:]}
        self.assertTrue(asked & {"GetLayout", "AboutToShow", "AboutToShowGroup"}, asked)

        # A panel that asks the item for the menu (ContextMenu) gets the
        # client's own pop-up menu, with the same rows.
        client_menu = self.desk.context_menu()
        rows = checks.menu_rows(self.picture(client_menu, "client-menu"))
        self.assertEqual([kind for kind, _, _ in rows], ["line"] + ["entry"] * len(checks.MENU_ENTRIES), rows)
        self.session.xdotool("key", "Escape")
        self.desk.wait_menus_closed()
        self.assertEqual(self.desk.state(), "shown")

    def test_each_panel_menu_entry_reaches_its_handler(self):
        # Each entry, chosen by its place in the panel's menu, is passed on
        # with its own id and runs its handler.
        settings = checks.build_settings(self.session.client_path)
        addresses = dict(checks.web_items(settings))
        windows = {"更新升级": checks.UPDATE_WINDOW, "关于我们": checks.ABOUT_WINDOW,
                   "退出系统": checks.EXIT_CONFIRM_WINDOW}
        entries = [label for label in checks.MENU_ENTRIES if label != checks.SUBMENU] + list(checks.SUBMENU_ENTRIES)
        for entry in entries:
            with self.subTest(entry):
                opened_before = len(self.session.opened_addresses())
                self.assertEqual(self.desk.choose(entry), IDS[entry])
                if entry in addresses:
                    self.assertEqual(self.session.opened_addresses()[opened_before:], [addresses[entry]])
                elif entry in windows:
                    window = self.desk.wait_for_window(windows[entry])
                    self.assertEqual(checks.transient_for(self.session, window), self.desk.main.id)
                    close = (checks.EXIT_CANCEL_BUTTON_CENTRE if entry == "退出系统"
                             else checks.OTHER_CLOSE_BUTTON_CENTRES[windows[entry]])
                    self.desk.click_in(window, close)
                    self.desk.wait_window_gone(windows[entry])
                elif entry == "最小化托盘":
                    self.desk.wait_for_state("minimised")
                    self.assertEqual(self.desk.choose("打开主窗口"), IDS["打开主窗口"])
                self.desk.wait_for_state("shown")
                self.assertTrue(self.desk.client.running())
        # Choosing "软件升级" itself only opens its submenu: nothing runs.
        menu = self.desk.open_menu()
        self.desk.open_submenu(menu)
        self.session.xdotool("key", "Escape", "Escape")
        self.desk.wait_menus_closed()
        self.assertEqual(self.session.opened_addresses()[-1], addresses["官方下载"])

    def test_exit_from_the_panel_menu(self):
        self.assertEqual(self.desk.choose("关于我们"), IDS["关于我们"])
        about = self.desk.wait_for_window(checks.ABOUT_WINDOW)
        self.assertEqual(self.session.geometry(about)[2:], checks.ABOUT_WINDOW[0])
        self.desk.click_in(about, checks.OTHER_CLOSE_BUTTON_CENTRES[checks.ABOUT_WINDOW])
        self.desk.wait_window_gone(checks.ABOUT_WINDOW)

        self.assertEqual(self.desk.choose("退出系统"), IDS["退出系统"])
        confirm = self.desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        self.desk.click_in(confirm, checks.EXIT_OK_BUTTON_CENTRE)
        self.assertEqual(self.desk.client.wait_exit(), 0)
        # The panel lets the item go and draws nothing in its place.
        harness.wait_until(lambda: not self.session.items_of(self.desk.client.pid), checks.ACTION_TIMEOUT,
                           "the watcher to drop the item")
        harness.wait_until(lambda: self.session.icon_box() is None, checks.ACTION_TIMEOUT,
                           "the panel to stop drawing the icon")
        try:
            harness.wait_until(lambda: not self.desk.client.leftovers(), checks.ACTION_TIMEOUT,
                               "the client's processes to end")
        except harness.WaitTimeout:
            self.fail(f"still running after the client ended: {self.desk.client.leftovers()}")


if __name__ == "__main__":
    unittest.main()

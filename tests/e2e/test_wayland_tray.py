"""The notification-area icon of the client on Wayland alone (weston, no X
display for the client), where a panel shows status-notifier items over the
session bus. The panel is a watcher of our own (fake_watcher.py) that says a
host shows items and keeps the registrations; the test makes the panel's
calls on the item and its exported menu itself and looks at weston's output
for what the client shows.

A pop-up menu on Wayland hangs from a window of the client's and needs an
input event of its own: weston grants the pop-up's grab only for the seat's
latest click or key. So a panel that asks the item for its menu (ContextMenu)
gets a menu at the pointer when the latest click went to the client's
window; nothing when it went to another client (weston refuses the pop-up,
and nothing is left holding the input); and a menu in a window of its own,
placed by weston, while MainWindow is hidden or before the client has had
any input.

Wayland's own log of the client's requests and events (WAYLAND_DEBUG) shows
what the output cannot: the end of start-up (the rounded outline, its last
step, reaches weston as the window's input region; weston draws no outline)
and weston's refusal of a pop-up."""

import os
import unittest

import dbus
from PIL import Image

import harness
import tray_checks
import window_checks as checks
import weston_desktop as weston
from notifier_bus import EXPORTED_MENU, IDS, ITEM_INTERFACE, MENU_INTERFACE

ITEM_PATH = "/StatusNotifierItem"
MENU_PATH = "/StatusNotifierItem/Menu"

FOOTER_SPOT = (429, 625)     # in MainWindow, on the footer picture, where a click does nothing
MENU_ROWS = ["line"] + ["entry"] * len(tray_checks.MENU_ENTRIES)

STARTUP_OVER = ".set_input_region("
POPUP_REFUSED = ".popup_done()"


class WaylandTrayTest(weston.WestonOnlyTest):
    @classmethod
    def desktop(cls):
        return weston.WestonPanelSession()

    def setUp(self):
        session = self.session
        registered_before = len(session.registered_items())
        env = session.client_env()
        env["WAYLAND_DEBUG"] = "client"
        self.client, self.main = self.start_shown_client(env)
        harness.wait_until(lambda: STARTUP_OVER in self.output(), harness.CLIENT_START_TIMEOUT,
                           "the end of start-up")
        # The client's registrations: those whose service it owns.
        self.registered = lambda: [service for service in session.registered_items()[registered_before:]
                                   if session.owner_pid(service) == self.client.pid]
        self.service = harness.wait_until(self.registered, tray_checks.ACTION_TIMEOUT,
                                          "the client's item to register")[0]

    # -- the panel's side ------------------------------------------------------------

    def item_property(self, name):
        return self.session.get(self.service, ITEM_PATH, ITEM_INTERFACE, name)

    def call_item(self, method, *args):
        self.session.call(self.service, ITEM_PATH, ITEM_INTERFACE, method, *args)
        self.barrier()

    def click_menu_item(self, item):
        self.session.call(self.service, MENU_PATH, MENU_INTERFACE, "Event", dbus.Int32(item),
                          "clicked", dbus.String("", variant_level=1), dbus.UInt32(0))

    def barrier(self):
        """Returns once the client has handled what the calls before asked
        for: it answers calls on the bus in their order, after the events
        they raised."""
        self.item_property("Status")

    def output(self):
        return weston.client_output(self.client)

    # -- what weston shows ---------------------------------------------------------

    def wait_main_window(self, shown):
        if shown:
            harness.wait_until(self.session.main_window_origin, tray_checks.ACTION_TIMEOUT, "MainWindow shown")
        else:
            harness.wait_until(lambda: self.session.client_area() is None, tray_checks.ACTION_TIMEOUT,
                               "MainWindow hidden")

    def menu_rows(self, area):
        """The rows of the menu that covers this area of the screen."""
        x, y = self.session.output_origin()
        picture = self.session.output_image().crop((area[0] - x, area[1] - y, area[2] - x, area[3] - y))
        return [kind for kind, _, _ in tray_checks.menu_rows(picture)]

    def wait_for_menu(self, before):
        """The area of a menu with the command menu's rows that has come on
        the output since `before` (an output image)."""
        def menu():
            area = self.session.changed_area(before)
            return area if area and self.menu_rows(area) == MENU_ROWS else None
        return harness.wait_until(menu, tray_checks.ACTION_TIMEOUT, "the command menu on the output")

    def wait_for_about(self, before):
        width, height = checks.ABOUT_SIZE
        panel = checks.asset_picture("AboutPanelImage.jpg")

        def about():
            area = self.session.changed_area(before)
            if area is None or (area[2] - area[0], area[3] - area[1]) != (width, height):
                return None
            shot = checks.grab(self.session, area=(area[0], area[1], width, height))
            mismatches = checks.picture_mismatches(shot, panel, (0, 0), panel.size, tolerance=24)
            return area if not mismatches else None
        return harness.wait_until(about, tray_checks.ACTION_TIMEOUT, "AboutWindow on the output")

    # -- the item ------------------------------------------------------------------------

    def test_one_item_with_its_properties_and_menu(self):
        properties = {
            "Category": "ApplicationStatus",
            "Status": "Active",
            "Title": tray_checks.TRAY_TIP,
            "ItemIsMenu": False,
            "Menu": MENU_PATH,
        }
        for name, value in properties.items():
            with self.subTest(name):
                self.assertEqual(self.item_property(name), value)
        self.assertEqual(str(self.item_property("ToolTip")[2]), tray_checks.TRAY_TIP)

        # The pictures of AppIcon, each as ARGB words in network byte order.
        pictures = self.item_property("IconPixmap")
        with Image.open(os.path.join(checks.ASSETS, "AppIcon.ico")) as icon:
            self.assertEqual([(int(w), int(h)) for w, h, _ in pictures], sorted(icon.info["sizes"]))
            for width, height, pixels in pictures:
                with self.subTest(size=int(width)):
                    self.assertEqual(len(pixels), 4 * width * height)
                    frame = icon.ico.getimage((int(width), int(height))).convert("RGBA")
                    self.assertEqual(argb_mismatches(bytes(pixels), frame), [])

        # The exported menu, read as a panel reads it.
        self.assertEqual(self.session.exported_menu(self.service, MENU_PATH), EXPORTED_MENU)

        # One registration, also after all these calls.
        self.assertEqual(self.registered(), [self.service])

    def test_activate_follows_the_toggle_state(self):
        # Start-up leaves the toggle state at 0: the first Activate changes
        # nothing visible, the second hides MainWindow, the third shows it. A
        # middle click (SecondaryActivate) does nothing, so the next hides.
        steps = [("Activate", True), ("Activate", False), ("Activate", True), ("SecondaryActivate", True),
                 ("Activate", False), ("Activate", True)]
        for number, (method, shown) in enumerate(steps, 1):
            with self.subTest(step=number, method=method):
                self.call_item(method, dbus.Int32(0), dbus.Int32(0))
                self.wait_main_window(shown)
        checks.assert_still_running(self.client, "the clicks")

    # -- the menu the panel draws --------------------------------------------------------

    def test_menu_events_open_about_and_the_exit_confirmation(self):
        before = self.session.output_image()
        self.click_menu_item(IDS["关于我们"])
        self.wait_for_about(before)

        self.click_menu_item(IDS["退出系统"])
        dialog = harness.wait_until(self.session.exit_confirm_origin, tray_checks.ACTION_TIMEOUT,
                                    "ExitConfirmWindow on the output")
        self.session.click(*checks.middle_of(dialog, checks.EXIT_OK_BUTTON))
        self.assertEqual(self.client.wait_exit(), 0)

    # -- the client's own menu (ContextMenu) ---------------------------------------------

    def test_context_menu_follows_the_latest_input(self):
        session = self.session
        output = session.output_origin()
        footer = (self.main[0] + FOOTER_SPOT[0], self.main[1] + FOOTER_SPOT[1])

        # Before any input of its own the client has no event to anchor a
        # pop-up to: the menu comes as a window of its own, placed by weston,
        # and Escape closes it.
        before = session.output_image()
        self.call_item("ContextMenu", dbus.Int32(0), dbus.Int32(0))
        self.wait_for_menu(before)
        session.xdotool("key", "Escape")
        harness.wait_until(lambda: session.changed_area(before) is None, tray_checks.ACTION_TIMEOUT,
                           "the menu to close")

        # A click in MainWindow, then one on weston's background, another
        # client's surface: weston refuses the pop-up, which never shows.
        session.click(*footer)
        session.click(output[0] + 100, output[1] + weston.OUTPUT_SIZE[1] - 100)
        session.rest_pointer()
        before = session.output_image()
        self.call_item("ContextMenu", dbus.Int32(0), dbus.Int32(0))
        harness.wait_until(lambda: POPUP_REFUSED in self.output(), tray_checks.ACTION_TIMEOUT,
                           "weston to refuse the pop-up")
        self.barrier()
        self.assertIsNone(session.changed_area(before))
        # Nothing is left holding the input: the first click on MainWindow's
        # close button reaches it.
        session.click(*checks.middle_of(self.main, checks.MAIN_CLOSE_BUTTON))
        dialog = harness.wait_until(session.exit_confirm_origin, tray_checks.ACTION_TIMEOUT,
                                    "ExitConfirmWindow on the output")
        session.click(*checks.middle_of(dialog, checks.EXIT_CANCEL_BUTTON))
        session.rest_pointer()
        harness.wait_until(lambda: session.exit_confirm_origin() is None, tray_checks.ACTION_TIMEOUT,
                           "ExitConfirmWindow to close")

        # With the latest click in MainWindow the menu pops up where the
        # pointer was, and Escape closes it.
        session.click(*footer)
        session.rest_pointer()
        before = session.output_image()
        self.call_item("ContextMenu", dbus.Int32(0), dbus.Int32(0))
        menu = self.wait_for_menu(before)
        self.assertLessEqual(max(abs(menu[0] - footer[0]), abs(menu[1] - footer[1])), 2, (menu, footer))
        session.xdotool("key", "Escape")
        harness.wait_until(lambda: session.changed_area(before) is None, tray_checks.ACTION_TIMEOUT,
                           "the menu to close")
        checks.assert_still_running(self.client, "the menus")

    def test_context_menu_while_main_window_is_hidden(self):
        # With MainWindow hidden nothing of the client's is there to hang a
        # pop-up from: the menu comes as a window of its own, which Escape
        # closes; MainWindow stays hidden until Activate shows it.
        for _ in range(2):
            self.call_item("Activate", dbus.Int32(0), dbus.Int32(0))
        self.wait_main_window(shown=False)
        empty = self.session.output_image()
        self.call_item("ContextMenu", dbus.Int32(0), dbus.Int32(0))
        self.wait_for_menu(empty)
        self.session.xdotool("key", "Escape")
        harness.wait_until(lambda: self.session.client_area() is None, tray_checks.ACTION_TIMEOUT,
                           "the menu to close")
        self.call_item("Activate", dbus.Int32(0), dbus.Int32(0))
        self.wait_main_window(shown=True)


def argb_mismatches(pixels, frame):
    """Where the item's ARGB picture differs by more than rounding from an
    RGBA frame of the file, at the pixels the file makes opaque: the byte
    order and the colours. (How transparency is read from the file is the
    icon decoder's own test's concern.)"""
    found = []
    width, _ = frame.size
    for index, want in enumerate(frame.getdata()):
        if want[3] != 255:
            continue
        a, r, g, b = pixels[4 * index:4 * index + 4]
        if any(abs(x - y) > 2 for x, y in zip((r, g, b, a), want)):
            found.append(((index % width, index // width), (a, r, g, b), want))
    return found[:10]


if __name__ == "__main__":
    unittest.main()

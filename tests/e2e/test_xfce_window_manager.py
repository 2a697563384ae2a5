"""The client on a whole Xfce desktop: xfwm4 manages and composites the
screen, xfce4-panel shows the client's status-notifier item. Under a manager
that frames every window and honours EWMH, the client's windows must still
come up frameless, faded in, rounded and where they ask to be; minimising is
the manager's to carry out and the command menu brings the window back on
top; single clicks on the icon follow the toggle table also across
minimising; the owned dialogs stay above MainWindow; and a close request
that the manager passes on ends the client cleanly.

The screen is 1024 x 768, so that the dialogs (at 50, 50) lie over
MainWindow and "above" can be seen, not only read from the stacking order."""

import unittest

from Xlib import Xutil
from Xlib import display as xdisplay

import fault_checks as faults
import harness
import tray_checks as checks
import window_checks as wc
import xfce_desktop as xfce

SCREEN = (1024, 768)
MAIN_STORED_PLACE = (100, 500)
DIALOG_STORED_PLACE = (50, 50)
# A point of MainWindow's page that no dialog covers.
MAIN_PAGE_POINT = (600, 400)

CLICK = "click"
MIDDLE_CLICK = "middle click"
MINIMISE = "minimise button"
MANAGER_RESTORES = "the manager restores"


def place_inside(stored, size, area):
    """Where a window of this size asked for at `stored` lies once moved just
    far enough to fit the work area, each axis on its own."""
    return tuple(max(start, min(want, start + length - extent))
                 for want, extent, start, length in zip(stored, size, area[:2], area[2:]))


class OtherProgramWindow:
    """A plain window of another program, on a connection of its own, placed
    where the test asks so that it covers MainWindow."""

    def __init__(self, session, geometry):
        self.x = xdisplay.Display(session.display_name)
        screen = self.x.screen()
        x, y, width, height = geometry
        self.window = screen.root.create_window(x, y, width, height, 0, screen.root_depth,
                                                background_pixel=screen.white_pixel)
        self.window.set_wm_name("another program")
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=x, y=y,
                                        width=width, height=height)
        self.window.map()
        self.x.sync()
        self.id = self.window.id

    def close(self):
        self.window.destroy()
        self.x.close()


class XfceWindowManagerTest(harness.DesktopTest):
    @classmethod
    def desktop(cls):
        return xfce.XfwmSession(screen_size=SCREEN)

    @classmethod
    def prepare_desktop(cls):
        cls.recorder = xfce.CallRecorder(cls.session)

    def start(self):
        """A client of its own for each test: the toggle state is its own."""
        desk = xfce.start_panel_desk(self.session, self.recorder)
        self.addCleanup(desk.stop)
        return desk

    def window(self, window_id):
        return self.session.x.create_resource_object("window", window_id)

    def activate(self, window):
        """Makes the window the active one, as a click on its task-list button does."""
        self.session.ask_manager_to_activate(window)
        harness.wait_until(lambda: self.session.active_window() == window.id, checks.ACTION_TIMEOUT,
                           "the window to be active")

    def assert_frameless(self, window, size):
        """xfwm4 frames the window but draws nothing around it: no frame
        extents, and the frame is the window's own size at its place."""
        session = self.session
        self.assertEqual(session.get_cardinals(window, "_NET_FRAME_EXTENTS"), [0, 0, 0, 0])
        flags, _, decorations, _, _ = session.motif_hints(window)
        self.assertTrue(flags & 2 and decorations == 0, session.motif_hints(window))
        frame = session.frame_of(window)
        self.assertIsNotNone(frame, "xfwm4 does not manage the window")
        self.assertEqual(session.geometry(frame), session.geometry(window))
        self.assertEqual(session.geometry(window)[2:], size)

    def assert_above_main(self, desk, dialog, after):
        self.session.manager_barrier()
        self.assertTrue(self.session.stacked_above(dialog, desk.main), f"the dialog lies below MainWindow {after}")

    # -- start ---------------------------------------------------------------------

    def test_start_frameless_faded_in_rounded_where_asked(self):
        session = self.session
        # The session's own settings reached xfwm4, and it composites the screen.
        self.assertEqual(session.get_cardinals(session.root, "_NET_NUMBER_OF_DESKTOPS"), [1])
        self.assertIsNotNone(session.selection_owner("_NET_WM_CM_S0"))

        with wc.XWatch(session) as watch:
            desk = self.start()
            main = desk.main
            watch.wait_for(lambda: len(watch.opacity_sent(main)) >= len(wc.MAIN_FADE) and watch.outlines_sent(main),
                           "the whole fade and the outline")
        self.assertEqual(watch.opacity_sent(main), [wc.opacity_property_value(level) for level in wc.MAIN_FADE])
        self.assertEqual(session.opacity(main), wc.opacity_property_value(wc.MAIN_FADE[-1]))

        self.assert_frameless(main, wc.MAIN_SIZE)
        self.assertEqual(session.geometry(main)[:2], place_inside(MAIN_STORED_PLACE, wc.MAIN_SIZE, session.workarea()))
        self.assertEqual(session.wm_state(main), checks.WM_STATE_NORMAL)
        harness.wait_until(lambda: session.active_window() == main.id, checks.ACTION_TIMEOUT,
                           "MainWindow to be the active window")

        # The outline is the window's, and xfwm4 gives its frame the same one,
        # so the compositor leaves the corners to what lies below.
        wc.wait_for_outline(session, main, wc.MAIN_SIZE)
        wc.wait_for_outline(session, session.frame_of(main), wc.MAIN_SIZE)
        wc.park_pointer(session)
        x, y, width, height = session.geometry(main)
        screen = wc.grab(session, area=(0, 0, *SCREEN))
        corners = {"top left": ((x, y), -1), "top right": ((x + width - 1, y), 1),
                   "bottom left": ((x, y + height - 1), -1), "bottom right": ((x + width - 1, y + height - 1), 1)}
        for name, ((cx, cy), outward) in corners.items():
            with self.subTest(name):
                beside = screen.getpixel((cx + outward, cy))
                self.assertTrue(wc.near(screen.getpixel((cx, cy)), beside, 8),
                                f"the corner shows {screen.getpixel((cx, cy))}, the desktop beside it {beside}")
                inside = screen.getpixel((cx - 6 * outward, cy))
                self.assertFalse(wc.near(inside, beside, 8), f"the window's edge shows the desktop's {beside}")

    # -- minimising and bringing back ----------------------------------------------

    def test_minimising_is_the_managers_and_the_menu_brings_the_window_back_on_top(self):
        session = self.session
        desk = self.start()
        main = desk.main
        other = OtherProgramWindow(session, (60, 60, 900, 650))
        self.addCleanup(other.close)
        other_window = self.window(other.id)
        harness.wait_until(lambda: session.frame_of(other_window), checks.ACTION_TIMEOUT,
                           "the other program's window to be managed")

        ways = {
            MINIMISE: lambda: desk.click_in(main, checks.MINIMIZE_BUTTON_CENTRE),
            "最小化托盘": lambda: desk.choose("最小化托盘"),
        }
        for way, minimise in ways.items():
            with self.subTest(way):
                self.activate(main)
                frame = session.frame_of(main)
                minimise()
                desk.wait_for_state("minimised")
                # Iconified by xfwm4, inside its frame: the client asked and
                # did not withdraw the window itself.
                self.assertIn("_NET_WM_STATE_HIDDEN", session.net_wm_state(main))
                self.assertEqual(getattr(session.frame_of(main), "id", None), frame.id)
                harness.wait_until(lambda: not wc.is_viewable(frame), checks.ACTION_TIMEOUT, "xfwm4 to unmap the frame")
                # The user works in the other program meanwhile.
                self.activate(other_window)

                desk.choose("打开主窗口")
                desk.wait_for_state("shown")
                session.manager_barrier()
                self.assertNotIn("_NET_WM_STATE_HIDDEN", session.net_wm_state(main))
                self.assertTrue(session.stacked_above(main, other_window), "MainWindow came back below the other window")
                harness.wait_until(lambda: session.active_window() == main.id, checks.ACTION_TIMEOUT,
                                   "MainWindow to be the active window")
                self.assertEqual(session.geometry(main)[:2],
                                 place_inside(MAIN_STORED_PLACE, wc.MAIN_SIZE, session.workarea()))

    def test_single_clicks_follow_the_toggle_table_across_minimising(self):
        # A single click on the panel's icon is action code 2. Start-up leaves
        # the state at 0; minimising touches neither the state nor the
        # visibility; a window hidden while minimised (or after xfwm4 had
        # restored it) comes back shown, as on a desktop without a manager.
        steps = [
            (CLICK, "shown"),               # state 1
            (CLICK, "hidden"),              # 0
            (CLICK, "shown"),               # 1
            (MINIMISE, "minimised"),
            (CLICK, "hidden"),              # 0
            (CLICK, "shown"),               # 1
            (MINIMISE, "minimised"),
            (CLICK, "hidden"),              # 0
            ("打开主窗口", "shown"),         # still 0
            (MINIMISE, "minimised"),
            (CLICK, "minimised"),           # 1: visible already
            (MANAGER_RESTORES, "shown"),    # as a task list does
            (CLICK, "hidden"),              # 0
            (CLICK, "shown"),               # 1
            (MIDDLE_CLICK, "shown"),        # nothing
            (CLICK, "hidden"),              # 0
        ]
        desk = self.start()
        actions = {
            CLICK: lambda: (desk.click_icon(button=1), desk.barrier()),
            MIDDLE_CLICK: lambda: (desk.click_icon(button=2), desk.barrier()),
            MINIMISE: lambda: (desk.click_in(desk.main, checks.MINIMIZE_BUTTON_CENTRE), desk.barrier()),
            "打开主窗口": lambda: desk.choose("打开主窗口"),
            MANAGER_RESTORES: lambda: self.session.ask_manager_to_activate(desk.main),
        }
        place = place_inside(MAIN_STORED_PLACE, wc.MAIN_SIZE, self.session.workarea())
        for number, (action, expected) in enumerate(steps, 1):
            actions[action]()
            self.session.manager_barrier()
            self.assertEqual(desk.state(), expected, f"after step {number}, {action}")
            hidden_by_manager = "_NET_WM_STATE_HIDDEN" in self.session.net_wm_state(desk.main)
            self.assertEqual(hidden_by_manager, expected == "minimised", f"after step {number}, {action}")
            if expected == "shown":
                # Managed anew after each hiding, and still where it asked to be.
                self.assertEqual(self.session.geometry(desk.main)[:2], place, f"after step {number}, {action}")

    # -- the owned dialogs -----------------------------------------------------------

    def test_owned_dialogs_stay_above_the_main_window(self):
        session = self.session
        desk = self.start()
        main = desk.main

        desk.choose("退出系统")
        confirm = desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        self.assertEqual(checks.transient_for(session, confirm), main.id)
        self.assertIn("_NET_WM_STATE_MODAL", session.net_wm_state(confirm))
        self.assert_frameless(confirm, checks.EXIT_CONFIRM_WINDOW[0])
        self.assertEqual(session.geometry(confirm)[:2], DIALOG_STORED_PLACE)
        ok = desk.point_in(confirm, checks.EXIT_OK_BUTTON_CENTRE)
        x, y, width, height = session.geometry(main)
        self.assertTrue(x <= ok[0] < x + width and y <= ok[1] < y + height,
                        f"MainWindow at {(x, y, width, height)} does not lie under OK at {ok}")
        self.assert_above_main(desk, confirm, "when it opens")
        harness.wait_until(lambda: session.active_window() == confirm.id, checks.ACTION_TIMEOUT,
                           "the exit confirmation to be the active window")

        desk.choose("打开主窗口")
        self.assert_above_main(desk, confirm, "after 打开主窗口")
        desk.click_in(main, MAIN_PAGE_POINT)
        desk.barrier()
        self.assert_above_main(desk, confirm, "after a click on MainWindow")

        desk.click_in(confirm, checks.EXIT_CANCEL_BUTTON_CENTRE)
        desk.wait_window_gone(checks.EXIT_CONFIRM_WINDOW)
        self.assertTrue(desk.client.running())
        self.assertEqual(desk.state(), "shown")

        # About and the update window: above MainWindow, the update window
        # faded in to its last level; each closed by its button, and a second
        # time by a close request that xfwm4 passes on, which closes it alone.
        dialogs = {"关于我们": (checks.ABOUT_WINDOW, None),
                   "更新升级": (checks.UPDATE_WINDOW, wc.UPDATE_FADE[-1])}
        for entry, (kind, last_level) in dialogs.items():
            for close in ("its close button", "the manager"):
                with self.subTest(entry, close=close):
                    desk.choose(entry)
                    dialog = desk.wait_for_window(kind)
                    self.assertEqual(checks.transient_for(session, dialog), main.id)
                    self.assert_frameless(dialog, kind[0])
                    self.assertEqual(session.geometry(dialog)[:2], DIALOG_STORED_PLACE)
                    self.assert_above_main(desk, dialog, "when it opens")
                    harness.wait_until(lambda: session.active_window() == dialog.id, checks.ACTION_TIMEOUT,
                                       f"{kind[1]} to be the active window")
                    if last_level is not None:
                        final = wc.opacity_property_value(last_level)
                        harness.wait_until(lambda: session.opacity(dialog) == final, harness.CLIENT_START_TIMEOUT,
                                           f"{kind[1]} to fade in")
                    if close == "the manager":
                        session.ask_manager_to_close(dialog)
                    else:
                        desk.click_in(dialog, checks.OTHER_CLOSE_BUTTON_CENTRES[kind])
                    desk.wait_window_gone(kind)
                    self.assertTrue(desk.client.running())
                    self.assertEqual(desk.state(), "shown")

        # The close button in the banner asks too; OK ends the client.
        desk.click_in(main, checks.CLOSE_BUTTON_CENTRE)
        confirm = desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        self.assert_above_main(desk, confirm, "when the banner's close button opens it")
        desk.click_in(confirm, checks.EXIT_OK_BUTTON_CENTRE)
        self.assertEqual(desk.client.wait_exit(), 0, desk.client.service.log_tail())
        faults.assert_nothing_left(self, desk.client)

    # -- the manager's close request ---------------------------------------------------

    def test_close_request_from_the_manager_ends_the_client(self):
        # As a task list or Alt+F4 asks: _NET_CLOSE_WINDOW to xfwm4, which sends
        # MainWindow WM_DELETE_WINDOW. Also while the modal exit confirmation
        # is open, which blocks MainWindow's own input.
        cases = {
            "MainWindow alone": lambda desk: None,
            "the exit confirmation open": lambda desk: (desk.choose("退出系统"),
                                                        desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)),
        }
        for name, before in cases.items():
            with self.subTest(name):
                desk = self.start()
                before(desk)
                self.session.ask_manager_to_close(desk.main)
                self.assertEqual(desk.client.wait_exit(), 0, desk.client.service.log_tail())
                faults.assert_nothing_left(self, desk.client)
                self.assertIsNone(desk.client.find_window(mapped=False), "a window of the ended client is still there")


if __name__ == "__main__":
    unittest.main()

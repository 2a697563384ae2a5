"""The client under twm, a window manager that announces itself neither
through WM_S0 nor through _NET_SUPPORTING_WM_CHECK: minimising leaves the
iconifying to twm (MainWindow stays in twm's frame with WM_STATE
IconicState, as twm iconifies), "打开主窗口" brings it back, and
"最小化托盘" iconifies it again."""

import unittest

import harness
import tray_checks as checks
import window_checks
import twm_desktop


class TwmTest(harness.DesktopTest):
    @classmethod
    def desktop(cls):
        return twm_desktop.TwmSession()

    @classmethod
    def prepare_desktop(cls):
        cls.desk = checks.start_desk(cls.session)

    def test_twm_announces_itself_in_no_other_way(self):
        # What makes this desktop worth testing on: only SubstructureRedirect
        # on the root says that a manager runs.
        self.assertIsNone(self.session.selection_owner("WM_S0"))
        self.assertIsNone(self.session.get_property(self.session.root, "_NET_SUPPORTING_WM_CHECK"))

    def assert_in_frame(self, frame, state):
        """MainWindow is in `state` ("minimised" or "shown") as twm shows it:
        still in twm's frame, which twm has unmapped or mapped again, with
        WM_STATE to match."""
        self.desk.wait_for_state(state)
        shown = state == "shown"
        harness.wait_until(lambda: window_checks.is_viewable(frame) == shown, checks.ACTION_TIMEOUT,
                           f"twm to {'map' if shown else 'unmap'} the frame")
        self.assertEqual(self.session.wm_state(self.desk.main),
                         checks.WM_STATE_NORMAL if shown else checks.WM_STATE_ICONIC)
        self.assertEqual(getattr(self.session.frame_of(self.desk.main), "id", None), frame.id)

    def test_minimising_is_left_to_twm_and_the_menu_brings_the_window_back(self):
        main = self.desk.main
        frame = self.session.frame_of(main)
        self.assertIsNotNone(frame, "twm does not manage MainWindow")

        self.desk.click_in(main, checks.MINIMIZE_BUTTON_CENTRE)
        # Iconified as twm iconifies, not withdrawn: still in twm's frame.
        # (Had the client unmapped the window itself, twm would have taken it
        # for withdrawn and put it back on the root.)
        self.assert_in_frame(frame, "minimised")
        # A menu opened and left with Escape meanwhile changes nothing.
        self.desk.open_menu()
        self.desk.close_menu()

        self.desk.choose("打开主窗口")
        self.assert_in_frame(frame, "shown")

        # The window is back and has the focus. The menu opens beside the
        # pointer, not under it: one mapped under the pointer takes the pointer
        # out of the tray's window, and twm, which gives up the focus whenever
        # the pointer leaves one of its windows, would take the focus from the
        # client and so close the menu at once.
        pointer = self.desk.icon_centre()
        x, y, width, height = self.session.geometry(self.desk.open_menu())
        self.assertFalse(x <= pointer[0] < x + width and y <= pointer[1] < y + height,
                         f"the menu {(x, y, width, height)} covers the pointer at {pointer}")
        self.desk.close_menu()
        # "最小化托盘" iconifies it as the button did.
        self.desk.choose("最小化托盘")
        self.assert_in_frame(frame, "minimised")


if __name__ == "__main__":
    unittest.main()

"""Owned windows above their owner, on a desktop without a window manager,
where nothing but the client keeps a dialog above the window that owns it.

On a 1024 x 768 screen MainWindow lies over the place of the exit
confirmation's OK button. Bringing MainWindow back with "打开主窗口" while the
confirmation is open must leave the confirmation above it: MainWindow takes
no input while its modal dialog is open, so a confirmation under it could
never be answered."""

import unittest

import harness
import tray_checks as checks

SMALL_SCREEN = (1024, 768)


class OwnedWindowsTest(unittest.TestCase):
    def setUp(self):
        self.session = harness.Session(screen_size=SMALL_SCREEN).__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)

    def stacking(self):
        """The top-level windows, bottom to top."""
        return [window.id for window in self.session.root.query_tree().children]

    def test_exit_confirmation_stays_above_the_main_window_brought_back(self):
        desk = checks.start_desk(self.session)
        self.addCleanup(desk.client.stop)

        desk.choose("退出系统")
        confirm = desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        ok = desk.point_in(confirm, checks.EXIT_OK_BUTTON_CENTRE)
        x, y, width, height = self.session.geometry(desk.main)
        self.assertTrue(x <= ok[0] < x + width and y <= ok[1] < y + height,
                        f"MainWindow at {(x, y, width, height)} does not cover OK at {ok}: "
                        "this screen does not show the case")

        desk.choose("打开主窗口")
        desk.barrier()
        order = self.stacking()
        self.assertGreater(order.index(confirm.id), order.index(desk.main.id),
                           "the exit confirmation lies below MainWindow")

        desk.click_at(*ok)
        self.assertEqual(desk.client.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()

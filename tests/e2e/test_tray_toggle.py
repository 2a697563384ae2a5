"""What mouse actions on the tray icon do to MainWindow, on a real X server:
double clicks show and hide it by the toggle state that start-up leaves at 0,
every other action but the right click does nothing, and minimising is
independent of the visibility that double clicks toggle."""

import unittest

import tray_checks as checks

DOUBLE_CLICK = "double click"


class TrayToggleTest(checks.SessionTest):
    def setUp(self):
        # Each test starts from start-up: the toggle state is the client's own.
        self.desk = checks.start_desk(self.session)
        self.addCleanup(self.desk.client.stop)

    def act(self, action):
        """A double click on the tray icon or a menu entry chosen from it."""
        if action == DOUBLE_CLICK:
            self.desk.double_click_icon()
        else:
            self.desk.choose(action)
        # Every effect of the action has reached the X server once the menu
        # of a later right click is up.
        self.desk.barrier()

    def run_steps(self, steps):
        """Runs (action, MainWindow's state after it) steps in order, checking
        each state and that double clicks play nothing, menu entries the click
        sound."""
        click = checks.clip_envelope("ClickSound")
        for number, (action, expected) in enumerate(steps, 1):
            since = self.sound.mark()
            self.act(action)
            self.assertEqual(self.desk.state(), expected, f"after step {number}, {action}")
            sounds = self.sound.wait_quiet_sounds(since)
            if action == DOUBLE_CLICK:
                self.assertEqual(sounds, [], f"step {number}, a double click, played a sound")
            else:
                self.assertEqual(len(sounds), 1, f"step {number}, {action}: {len(sounds)} sounds")
                self.assertTrue(checks.matches_clip(sounds[0], click), f"step {number}: not the click sound")
            self.assertIsNotNone(self.desk.tray_icon(), f"the tray icon went at step {number}")

    def test_double_clicks_follow_the_toggle_state(self):
        # Start-up leaves the window shown with the state at 0: the first
        # double click changes nothing visible, the second hides, the third
        # shows. "打开主窗口" shows without touching the state, so the double
        # click after it again changes nothing visible.
        self.run_steps([
            (DOUBLE_CLICK, "shown"),
            (DOUBLE_CLICK, "hidden"),
            (DOUBLE_CLICK, "shown"),
            (DOUBLE_CLICK, "hidden"),
            ("打开主窗口", "shown"),
            (DOUBLE_CLICK, "shown"),
            (DOUBLE_CLICK, "hidden"),
        ])

    def test_minimising_leaves_visibility_to_double_clicks(self):
        # Minimised, the window is still visible in the toggle's sense: the
        # next double click shows what is shown already, the one after hides.
        self.run_steps([
            ("最小化托盘", "minimised"),
            (DOUBLE_CLICK, "minimised"),
            (DOUBLE_CLICK, "hidden"),
            (DOUBLE_CLICK, "shown"),
            ("最小化托盘", "minimised"),
            ("打开主窗口", "shown"),
        ])
        self.assertEqual(self.session.wm_state(self.desk.main), checks.WM_STATE_NORMAL)

    def test_other_mouse_actions_do_nothing(self):
        # Left click (code 1) and middle click (code 4): no window change, no
        # menu, no sound; the toggle state stays at 0 too, so a double click
        # afterwards still changes nothing visible.
        actions = {"left click": 1, "middle click": 2}
        for name, button in actions.items():
            with self.subTest(name):
                since = self.sound.mark()
                mapped = checks.MapWatcher(self.session)
                try:
                    self.desk.click_icon(button=button)
                    self.desk.barrier()
                    self.assertEqual(self.desk.state(), "shown")
                    menus = [i for i in mapped.collect()
                             if i != self.desk.main.id and not self.desk.is_tip(self.window(i))]
                    # Only the barrier's own menu was mapped.
                    self.assertEqual(len(menus), 1, f"{name} mapped windows {menus}")
                finally:
                    mapped.close()
                self.assertEqual(self.sound.wait_quiet_sounds(since), [], f"{name} played a sound")
        self.run_steps([(DOUBLE_CLICK, "shown"), (DOUBLE_CLICK, "hidden")])

    def window(self, window_id):
        return self.session.x.create_resource_object("window", window_id)


if __name__ == "__main__":
    unittest.main()

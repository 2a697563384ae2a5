"""The client in a Wayland session on weston with Xwayland, the default of a
Wayland session: it runs on X11 even though the session says Wayland, and so
keeps what only X11 gives it, the rounded outline and the opacity levels of its
fade. (Wayland alone: test_wayland_only.py.)"""

import signal
import unittest

import harness
import window_checks as checks
import weston_desktop


class WaylandSessionWithXwaylandTest(harness.DesktopTest):
    @classmethod
    def desktop(cls):
        return weston_desktop.WestonXwaylandSession()

    def test_runs_on_x11_with_its_outline_and_fade(self):
        env = self.session.client_env()
        self.assertNotIn("QT_QPA_PLATFORM", env)
        self.assertEqual(env["XDG_SESSION_TYPE"], "wayland")
        client = self.start_client(env=env)
        # The window is on the X display: the client chose X11.
        window = client.wait_for_main_window()
        checks.wait_for_outline(self.session, window, checks.MAIN_SIZE)
        final = checks.opacity_property_value(checks.MAIN_FADE[-1])
        harness.wait_until(lambda: self.session.opacity(window) == final, harness.CLIENT_START_TIMEOUT,
                           "the fade's last level on the X server")

        client.signal(signal.SIGTERM)
        self.assertEqual(client.wait_exit(), 0)
        self.assertNotIn(weston_desktop.OPACITY_COMPLAINT, weston_desktop.client_output(client))


if __name__ == "__main__":
    unittest.main()

"""The real client on a desktop with a service missing or failing: no
notification area, no sound server or one that never answers, no browser
launcher, the publisher's site down, the page's renderer process killed. In
every case the client starts, keeps answering, and ends with code 0 through
the exit confirmation. Each case has a session of its own."""

import os
import signal
import unittest

import fault_checks as faults
import harness
import tray_checks as checks


class FaultTest(unittest.TestCase):
    def session(self):
        session = harness.Session().__enter__()
        self.addCleanup(session.__exit__, None, None, None)
        return session

    def test_no_notification_area(self):
        session = self.session()
        faults.stop_tray_host(session)
        desk = faults.start_up(session)

        # Nothing stands in for the icon: MainWindow is the client's only
        # window on the desktop, and nothing is docked anywhere.
        self.assertEqual([w.id for w in faults.mapped_top_levels(desk)], [desk.main.id])
        self.assertIsNone(desk.tray_icon())
        faults.exit_through_confirmation(self, desk)

    def test_no_sound_server(self):
        session = self.session()
        faults.stop_service(session, "pulseaudio")
        # The sound server takes its socket with it; nothing listens there.
        self.assertFalse(os.path.exists(session.pulse_socket))
        desk = faults.start_up(session)
        faults.exit_through_confirmation(self, desk)

    def test_sound_server_that_never_answers(self):
        session = self.session()
        faults.stop_service(session, "pulseaudio")
        server = faults.SilentSoundServer(session.pulse_socket)
        self.addCleanup(server.close)

        desk = faults.start_up(session)
        # The client did reach the server (the start-up sound) and did not wait for it.
        harness.wait_until(lambda: server.connections, checks.ACTION_TIMEOUT,
                           "the client to connect to the sound server")
        desk.wait_for_tray_icon()
        desk.choose("关于我们")
        about = desk.wait_for_window(checks.ABOUT_WINDOW)
        desk.click_in(about, checks.OTHER_CLOSE_BUTTON_CENTRES[checks.ABOUT_WINDOW])
        desk.wait_window_gone(checks.ABOUT_WINDOW)
        faults.exit_through_confirmation(self, desk)

    def test_no_browser_launcher(self):
        session = self.session()
        empty = os.path.join(session.dir, "no-browser")
        os.makedirs(empty)
        env = session.client_env()
        env["PATH"] = empty
        desk = faults.start_up(session, env=env)
        desk.wait_for_tray_icon()

        watcher = checks.MapWatcher(session)
        self.addCleanup(watcher.close)
        for entry, _ in checks.web_items(checks.build_settings(session.client_path)):
            desk.choose(entry)
        desk.barrier()

        # Only the menus the commands were chosen from came up.
        mapped = watcher.collect_with_override()
        self.assertTrue(any(popup for _, popup in mapped), "the menus were not seen to come up")
        shown = [window for window, popup in mapped if not popup]
        self.assertEqual(shown, [], "a web command without a browser showed a window")
        self.assertEqual(session.opened_addresses(), [])
        self.assertEqual(desk.state(), "shown")
        faults.exit_through_confirmation(self, desk)

    def test_site_down(self):
        session = self.session()
        faults.stop_service(session, "site")
        desk = faults.start_up(session)
        desk.wait_for_tray_icon()

        desk.choose("更新升级")
        update = desk.wait_for_window(checks.UPDATE_WINDOW)
        desk.click_in(update, checks.OTHER_CLOSE_BUTTON_CENTRES[checks.UPDATE_WINDOW])
        desk.wait_window_gone(checks.UPDATE_WINDOW)
        self.assertEqual(session.site_requests(), [])
        faults.exit_through_confirmation(self, desk)

    def test_renderer_killed(self):
        session = self.session()
        desk = faults.start_up(session)
        harness.wait_until(lambda: faults.main_page_loads(session) >= 1, harness.CLIENT_START_TIMEOUT,
                           "the main pane to load its page")
        loads = faults.main_page_loads(session)
        renderers = harness.wait_until(lambda: faults.renderer_pids(desk.client), checks.ACTION_TIMEOUT,
                                       "the web engine's renderer process")

        # Only MainWindow's pane is open, so its renderer is among these.
        for pid in renderers:
            os.kill(pid, signal.SIGKILL)
        harness.wait_until(lambda: faults.main_page_loads(session) > loads, harness.CLIENT_START_TIMEOUT,
                           "the pane to load its page again")
        self.assertTrue(set(faults.renderer_pids(desk.client)).isdisjoint(renderers))
        faults.exit_through_confirmation(self, desk)


if __name__ == "__main__":
    unittest.main()

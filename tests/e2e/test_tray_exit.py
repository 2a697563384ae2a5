"""The user's way out through the tray menu, and a web link on a desktop
without a browser, on a real X server."""

import os
import unittest

from Xlib import X, error as xerror

import harness
import tray_checks as checks

LEFTOVER_TIMEOUT = 15


class TrayExitTest(checks.SessionTest):
    def start(self, env=None):
        desk = checks.start_desk(self.session, env=env)
        self.addCleanup(desk.client.stop)
        return desk

    def window_exists(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except (xerror.BadWindow, xerror.BadDrawable):
            return False

    def test_exit_from_the_tray_menu(self):
        desk = self.start()
        icon = desk.wait_for_tray_icon()
        socket = self.session.parent(icon)

        desk.choose("退出系统")
        confirm = desk.wait_for_window(checks.EXIT_CONFIRM_WINDOW)
        since = self.sound.mark()
        desk.click_in(confirm, checks.EXIT_OK_BUTTON_CENTRE)
        self.assertEqual(desk.client.wait_exit(), 0)

        # The exit sound, not the click sound, was heard as the client ended.
        sounds = self.sound.wait_sounds(since, 1)
        self.assertEqual(len(sounds), 1, f"heard {len(sounds)} sounds after OK")
        self.assertTrue(checks.matches_clip(sounds[0], checks.clip_envelope("ExitSound")),
                        f"the sound heard after OK is not the exit sound: {sounds[0]}")

        # The notification area let the icon go: nothing of ours is docked and
        # the place trayer made for it is gone.
        harness.wait_until(lambda: not self.session.tray_icons(), checks.ACTION_TIMEOUT,
                           "the tray icon to leave the notification area")
        harness.wait_until(lambda: not self.window_exists(socket), checks.ACTION_TIMEOUT,
                           "trayer to drop the icon's place")
        try:
            harness.wait_until(lambda: not desk.client.leftovers(), LEFTOVER_TIMEOUT,
                               "the client's processes to end")
        except harness.WaitTimeout:
            self.fail(f"still running after the client ended: {desk.client.leftovers()}")

    def test_web_link_without_a_browser(self):
        # No xdg-open anywhere on PATH: the address goes nowhere, the click
        # sound is all that happens, and the client runs on.
        empty = os.path.join(self.session.dir, "no-browser")
        os.makedirs(empty, exist_ok=True)
        env = self.session.client_env()
        env["PATH"] = empty
        desk = self.start(env=env)

        entry, _ = checks.web_items(checks.build_settings(self.session.client_path))[0]
        opened_before = self.session.opened_addresses()
        since = self.sound.mark()
        desk.choose(entry)
        sounds = self.sound.wait_sounds(since, 1)
        self.assertEqual(len(sounds), 1)
        self.assertTrue(checks.matches_clip(sounds[0], self.click_sound))

        desk.barrier()
        self.assertTrue(desk.client.running(), "the client ended:\n" + desk.client.service.log_tail())
        self.assertEqual(desk.state(), "shown")
        self.assertEqual(self.session.opened_addresses(), opened_before)
        # Still answering: the next command works as usual.
        desk.choose("关于我们")
        desk.wait_for_window(checks.ABOUT_WINDOW)


if __name__ == "__main__":
    unittest.main()

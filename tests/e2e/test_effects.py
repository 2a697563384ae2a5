"""The window effects as they reach a real X server with a compositor: fades
seen level by level, rounded outlines read back as SHAPE rectangles, the
sounds on the null sink, and the exit confirmation's three buttons."""

import time
import unittest

import harness
import window_checks as wc

# The settle pause of UpdateWindow's fade, in the X server's milliseconds,
# less a little for the server's clock ticking between two requests.
UPDATE_SETTLE_MS = 1000 - 20
# OK ends the client half a second after the exit sound starts. The lower
# bound is firm; the upper one only keeps a hung client from passing.
EXIT_PAUSE = 0.45
EXIT_LATEST = 20
FINAL_MAIN_OPACITY = wc.opacity_property_value(wc.MAIN_FADE[-1])


class EffectsTest(harness.DesktopTest):

    def started_main_window(self, client):
        """MainWindow once its fade has ended and its outline is set."""
        window = client.wait_for_main_window()
        harness.wait_until(
            lambda: self.session.opacity(window) == FINAL_MAIN_OPACITY and not wc.shape_mismatches(
                self.session, window, wc.MAIN_SIZE), harness.CLIENT_START_TIMEOUT,
            "MainWindow faded in and rounded")
        return window

    def main_window_state(self, window):
        attributes = window.get_attributes()
        return (self.session.geometry(window), attributes.map_state, self.session.opacity(window),
                self.session.shape_rectangles(window))

    def open_exit_confirmation(self, client, main):
        wc.click_in(self.session, main, wc.MAIN_CLOSE_BUTTON)
        window = client.wait_for_window(size=wc.EXIT_SIZE, timeout=30)
        wc.park_pointer(self.session)
        return window

    # -- MainWindow -----------------------------------------------------------

    def test_main_window_fades_in_level_by_level_then_rounds(self):
        session = self.session
        with wc.XWatch(session) as watch, wc.SinkStreams(session) as sound:
            started = time.monotonic()
            client = self.start_client()
            window = client.wait_for_main_window()
            watch.wait_for(lambda: len(watch.opacity_sent(window)) >= len(wc.MAIN_FADE)
                           and watch.notes(window, ("shape",)), "the whole fade and the outline")
            harness.wait_until(lambda: sound.first_since(started, wc.CLICK_SOUND), 30,
                               "the click sound on the null sink")
            harness.wait_until(lambda: sound.first_since(started, wc.STARTUP_SOUND), 30,
                               "the window's own start-up sound on the null sink")
            started_playing = sound.first_since(started, wc.STARTUP_SOUND)

        # Every level went out, in order, and each one changed the property.
        self.assertEqual(watch.opacity_sent(window),
                         [wc.opacity_property_value(level) for level in wc.MAIN_FADE])
        self.assert_each_level_changed_the_property(watch, window)
        self.assertEqual(session.opacity(window), FINAL_MAIN_OPACITY)

        self.assert_faded_in_then_rounded(watch, window)
        self.assertEqual(wc.shape_mismatches(session, window, wc.MAIN_SIZE), [])
        self.assertIn(wc.CLICK_SOUND, sound.formats_since(started))
        # The window's own sound plays once, after its creation handler, so
        # after the click sound that the handler starts with.
        self.assertEqual(sound.formats_since(started).count(wc.STARTUP_SOUND), 1)
        self.assertLess(sound.first_since(started, wc.CLICK_SOUND), started_playing)

    def assert_faded_in_then_rounded(self, watch, window):
        """Mapped first at level 1, never opaque before its fade; given its
        outline only after its final level."""
        first_map = watch.first(window, "map-sent")
        levels = watch.notes(window, ("opacity-sent",))
        self.assertIsNotNone(first_map, "never mapped")
        self.assertLess(levels[0].seq, first_map.seq, "mapped before its first level")
        self.assertEqual(levels[0].detail, wc.opacity_property_value(1))
        outlines = watch.outlines_sent(window)
        self.assertTrue(outlines, "never rounded")
        self.assertGreater(outlines[0].seq, levels[-1].seq, "rounded before its final level")

    def assert_each_level_changed_the_property(self, watch, window):
        """One PropertyNotify (a new value) for every level sent after the
        watch could select the window's events: none merged, none lost."""
        changes = [n.detail for n in watch.notes(window, ("opacity",))]
        self.assertEqual(changes, ["new"] * watch.opacity_sent_while_selected(window))
        self.assertGreater(len(changes), 0, "no change of the opacity was seen at all")

    def test_outline_follows_a_resize(self):
        session = self.session
        window = self.started_main_window(self.start_client())
        for size in [(700, 500), (858, 641), (603, 397)]:
            with self.subTest(size=size):
                session.xdotool("windowsize", window.id, *size)
                harness.wait_until(
                    lambda: session.geometry(window)[2:] == size
                    and not wc.shape_mismatches(session, window, size), 30,
                    f"the outline of a {size} MainWindow")
                self.assertEqual(session.opacity(window), FINAL_MAIN_OPACITY)

    # -- The dialogs --------------------------------------------------------------

    def test_about_and_exit_confirmation_appear_rounded_at_full_opacity(self):
        session = self.session
        client = self.start_client()
        main = self.started_main_window(client)
        dialogs = [
            ("About", lambda: wc.choose_from_tray_menu(session, client, "关于我们"),
             wc.ABOUT_SIZE, wc.ABOUT_CLOSE_BUTTON),
            ("exit confirmation", lambda: wc.click_in(session, main, wc.MAIN_CLOSE_BUTTON),
             wc.EXIT_SIZE, wc.EXIT_CLOSE_BUTTON),
        ]
        for name, open_dialog, size, close_button in dialogs:
            with self.subTest(name):
                with wc.XWatch(session) as watch:
                    open_dialog()
                    window = client.wait_for_window(size=size, timeout=30)
                self.assertIn(session.opacity(window), (None, 0xFFFFFFFF))
                self.assertEqual([v for v in watch.opacity_sent(window) if v not in (None, 0xFFFFFFFF)], [],
                                 f"{name} was faded")
                # Its outline is in place before it first maps.
                outlines, first_map = watch.outlines_sent(window), watch.first(window, "map-sent")
                self.assertTrue(outlines and first_map, f"{name}: outline {outlines}, map {first_map}")
                self.assertLess(outlines[0].seq, first_map.seq, f"{name} mapped before it was rounded")
                self.assertEqual(wc.shape_mismatches(session, window, size), [])

                wc.click_in(session, window, close_button)
                harness.wait_until(lambda: not wc.is_viewable(window), 30, f"{name} to close")
                wc.park_pointer(session)
        self.assertTrue(client.running())

    def test_cancel_and_close_leave_the_client_running(self):
        session = self.session
        client = self.start_client()
        main = self.started_main_window(client)
        wc.park_pointer(session)
        before = self.main_window_state(main)
        for name, button in [("Cancel", wc.EXIT_CANCEL_BUTTON), ("close button", wc.EXIT_CLOSE_BUTTON)]:
            with self.subTest(name):
                dialog = self.open_exit_confirmation(client, main)
                with wc.SinkStreams(session) as sound:
                    clicked = time.monotonic()
                    wc.click_in(session, dialog, button)
                    harness.wait_until(lambda: not wc.is_viewable(dialog), 30, "the exit confirmation to close")
                    harness.wait_until(lambda: sound.first_since(clicked, wc.CLICK_SOUND), 30,
                                       "the click sound")
                wc.park_pointer(session)
                self.assertTrue(client.running())
                self.assertNotIn(wc.EXIT_SOUND, sound.formats_since(clicked))
                self.assertEqual(self.main_window_state(main), before)

    def test_ok_ends_the_client_half_a_second_after_the_exit_sound(self):
        session = self.session
        client = self.start_client()
        main = self.started_main_window(client)
        dialog = self.open_exit_confirmation(client, main)
        left, top, _, _ = session.geometry(dialog)
        x, y, width, height = wc.EXIT_OK_BUTTON
        session.xdotool("mousemove", "--sync", left + x + width // 2, top + y + height // 2)
        with wc.SinkStreams(session) as sound:
            clicked = time.monotonic()
            session.xdotool("click", 1)
            code = client.wait_exit(timeout=EXIT_LATEST)
            ended = time.monotonic()
        self.assertEqual(code, 0)
        self.assertGreaterEqual(ended - clicked, EXIT_PAUSE)
        self.assertLess(ended - clicked, EXIT_LATEST)
        heard = sound.formats_since(clicked)
        self.assertIn(wc.EXIT_SOUND, heard)
        self.assertNotIn(wc.CLICK_SOUND, heard)

    # -- UpdateWindow ---------------------------------------------------------------

    def test_update_window_fades_then_rounds_and_shows_the_update_page(self):
        session = self.session
        client = self.start_client()
        self.started_main_window(client)
        with wc.XWatch(session) as watch:
            wc.choose_from_tray_menu(session, client, "更新升级")
            window = client.wait_for_window(size=wc.UPDATE_SIZE, timeout=30)
            watch.wait_for(lambda: len(watch.opacity_sent(window)) >= len(wc.UPDATE_FADE)
                           and watch.notes(window, ("shape",)), "the whole fade and the outline")
        wc.park_pointer(session)

        self.assertEqual(watch.opacity_sent(window),
                         [wc.opacity_property_value(level) for level in wc.UPDATE_FADE])
        self.assert_each_level_changed_the_property(watch, window)
        # Square through the fade and the settle pause.
        self.assert_faded_in_then_rounded(watch, window)
        changes = watch.notes(window, ("opacity",))
        self.assertGreaterEqual(changes[-1].server_time - changes[-2].server_time, UPDATE_SETTLE_MS,
                                "no settle pause between the last two levels")
        self.assertEqual(wc.shape_mismatches(session, window, wc.UPDATE_SIZE), [])

        # The pane asked the stand-in site for the update page and shows it.
        def asked_for_update_page():
            for line in session.site_requests():
                status, method, address = (line.split(" ", 2) + ["", ""])[:3]
                if method == "GET" and address.endswith(wc.UPDATE_PAGE_PATH) and status == "200":
                    return True
            return False
        harness.wait_until(asked_for_update_page, 60, "the update page's request")

        def page_button_pixels():
            pane = wc.grab(session, window).crop(wc.UPDATE_PANE[:2] + (
                wc.UPDATE_PANE[0] + wc.UPDATE_PANE[2], wc.UPDATE_PANE[1] + wc.UPDATE_PANE[3]))
            return wc.matching_pixels(pane, wc.UPDATE_PAGE_BUTTON, 12) >= 500
        harness.wait_until(page_button_pixels, 60, "the update page's button in the pane")


if __name__ == "__main__":
    unittest.main()

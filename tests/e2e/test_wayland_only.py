"""The client in a Wayland session with no X display at all, on weston: it
runs as a Wayland client, starts without complaining about opacity at every
fade step, its title-bar buttons show their second-state pictures, tips and
pointers, the exit confirmation ends it, and SIGTERM ends it cleanly. (With
Xwayland there: test_wayland_session.py.)

Each test module runs in a process of its own: python-xlib keeps the event
numbers of X extensions per process, and Xvfb and Xwayland number theirs
differently."""

import signal
import unittest

import harness
import pointers
import window_checks as checks
import weston_desktop

# MainWindow's places, in its own coordinates.
MINIMIZE_BUTTON = (779, 2, 37, 37)
# Inside the minimise button, at its lower right: the pointer's picture, which
# weston draws from the hot spot down and to the right, then covers little of
# the button.
MINIMIZE_HOVER = (779 + 33, 2 + 33)
HOVER_WIGGLE = [(0, 0), (-2, 0), (-2, -2), (0, -2), (0, 0)]
FOOTER_SPOT = (429, 625)

TIP_BACKGROUND = (0xFF, 0xFF, 0xDC)  # the toolkit's tool-tip base colour


class WaylandOnlyTest(weston_desktop.WestonOnlyTest):
    def setUp(self):
        self.client, self.main = self.start_shown_client()

    def at(self, place):
        return self.main[0] + place[0], self.main[1] + place[1]

    def shows_picture(self, place, asset, box=None):
        x, y, width, height = place
        width, height = box or (width, height)
        shot = checks.grab(self.session, area=(*self.at((x, y)), width, height))
        return not checks.picture_mismatches(shot, checks.asset_picture(asset), (0, 0), (width, height),
                                             step=3, tolerance=24)

    def test_starts_without_opacity_complaints_and_ends_on_sigterm(self):
        # The fade's first level is set before the window is first shown.
        self.client.signal(signal.SIGTERM)
        self.assertEqual(self.client.wait_exit(), 0)
        self.assertNotIn(weston_desktop.OPACITY_COMPLAINT, weston_desktop.client_output(self.client))

    def test_title_bar_buttons_and_the_exit_confirmation(self):
        # The part of the minimise button above and left of the pointer.
        uncovered = (MINIMIZE_HOVER[0] - MINIMIZE_BUTTON[0] - 1, MINIMIZE_HOVER[1] - MINIMIZE_BUTTON[1] - 1)
        self.assertTrue(self.shows_picture(MINIMIZE_BUTTON, "MinimizeButtonImages.normal.jpg", uncovered))

        # Moved about over the button as a person would, until it answers.
        def hovered():
            for dx, dy in HOVER_WIGGLE:
                self.session.move_pointer(*self.at((MINIMIZE_HOVER[0] + dx, MINIMIZE_HOVER[1] + dy)))
            return self.shows_picture(MINIMIZE_BUTTON, "MinimizeButtonImages.second.jpg", uncovered)
        harness.wait_until(hovered, 30, "the minimise button's second-state picture", interval=0.2)
        pointer = self.at(MINIMIZE_HOVER)
        harness.wait_until(lambda: self.pointer_drawn(pointer, "MinimizeBadgePointer.cur"), 30,
                           "the minimise button's own pointer")
        harness.wait_until(lambda: self.tip_near(pointer), 30, "the hover tip beside the pointer")

        # The close button asks; the question blocks MainWindow, whose close
        # button lets go of its second-state picture once the pointer is away.
        self.session.click(*checks.middle_of(self.main, checks.MAIN_CLOSE_BUTTON))
        dialog = harness.wait_until(self.session.exit_confirm_origin, 30, "ExitConfirmWindow on weston")
        self.session.move_pointer(*self.at(FOOTER_SPOT))
        harness.wait_until(lambda: self.shows_picture(checks.MAIN_CLOSE_BUTTON, "MainCloseButtonImages.normal.jpg"), 30,
                           "the close button's normal picture")
        self.assertTrue(self.client.running())

        # OK ends the client with code 0.
        self.session.click(*checks.middle_of(dialog, checks.EXIT_OK_BUTTON))
        self.assertEqual(self.client.wait_exit(), 0)
        self.assertNotIn(weston_desktop.OPACITY_COMPLAINT, weston_desktop.client_output(self.client))

    # -- what weston draws ---------------------------------------------------------

    def pointer_drawn(self, at, asset):
        """Whether weston draws the pointer file's picture with its hot spot
        at `at`: nine in ten of its opaque pixels are on the screen there."""
        pointer = pointers.read_pointer(asset)
        hot_x, hot_y = pointer.hot_spot
        shot = checks.grab(self.session, area=(at[0] - hot_x, at[1] - hot_y, pointer.width, pointer.height))
        opaque = [(x, y, argb) for (x, y), argb in pointer.pixels.items() if argb >> 24 == 0xFF]
        matching = sum(checks.near(shot.getpixel((x, y)), pointers.rgb(argb), 24) for x, y, argb in opaque)
        return matching >= 0.9 * len(opaque)

    def tip_near(self, at):
        """A tip box below and right of the pointer: the tool-tip colour over
        a good part of the area where it goes."""
        area = checks.grab(self.session, area=(at[0], at[1] + 8, 160, 60))
        return checks.matching_pixels(area, TIP_BACKGROUND, 8) >= 300


if __name__ == "__main__":
    unittest.main()

"""Start-up and the ways the client ends, on a real X server."""

import os
import signal
import unittest

from PIL import Image

import harness

# _MOTIF_WM_HINTS: the flag that says the decorations field is set.
MWM_HINTS_DECORATIONS = 2

APP_ICON = os.path.join(harness.REPO_ROOT, "assets", "files", "AppIcon.ico")
# Per channel, between the icon file as Pillow reads it and as the client
# hands it to the X server.
ICON_TOLERANCE = 2

LEFTOVER_TIMEOUT = 15


def net_wm_icon_images(cardinals):
    """{(width, height): [0xAARRGGBB, ...]} of a _NET_WM_ICON value."""
    images, at = {}, 0
    while at + 2 <= len(cardinals):
        width, height = cardinals[at], cardinals[at + 1]
        images[(width, height)] = cardinals[at + 2:at + 2 + width * height]
        at += 2 + width * height
    return images


def ico_images(path):
    """{(width, height): RGBA image} of every image of an ICO file."""
    with Image.open(path) as ico:
        return {size: ico.ico.getimage(size).convert("RGBA") for size in ico.info["sizes"]}


class StartupTest(harness.DesktopTest):

    def assert_nothing_left(self, client):
        try:
            harness.wait_until(lambda: not client.leftovers(), LEFTOVER_TIMEOUT,
                               "the client's processes to end")
        except harness.WaitTimeout:
            self.fail(f"still running after the client ended: {client.leftovers()}")

    def test_main_window_maps_frameless_at_its_size(self):
        client = self.start_client()
        window = client.wait_for_main_window()

        # No window-manager frame: the window is a direct child of the root
        # window, has no border, and asks for no decorations.
        self.assertEqual(self.session.parent(window), self.session.root)
        self.assertEqual(window.get_geometry().border_width, 0)
        _, _, width, height = self.session.geometry(window)
        self.assertEqual((width, height), harness.MAIN_WINDOW_SIZE)
        hints = self.session.motif_hints(window)
        self.assertIsNotNone(hints, "MainWindow has no _MOTIF_WM_HINTS")
        flags, _, decorations, _, _ = hints
        self.assertTrue(flags & MWM_HINTS_DECORATIONS, f"decorations not set in {hints}")
        self.assertEqual(decorations, 0)

        # Start-up names the window after the product.
        harness.wait_until(
            lambda: self.session.window_caption(window) == harness.MAIN_WINDOW_CAPTION,
            harness.CLIENT_START_TIMEOUT, "MainWindow's caption")
        self.assertTrue(client.running())

    def test_main_window_wears_the_app_icon(self):
        # Built with the emblem icon of its definition; start-up puts AppIcon
        # in its place, all three images, as the window system shows them.
        client = self.start_client()
        window = client.wait_for_main_window()
        expected = ico_images(APP_ICON)

        def shown_if_all_sizes():
            images = net_wm_icon_images(self.session.get_cardinals(window, "_NET_WM_ICON") or [])
            return images if set(images) == set(expected) else None
        shown = harness.wait_until(shown_if_all_sizes, harness.CLIENT_START_TIMEOUT,
                                   f"MainWindow's icon to have the sizes {sorted(expected)}")
        for size, image in expected.items():
            with self.subTest(size=size):
                differing = []
                for index, argb in enumerate(shown[size]):
                    x, y = index % size[0], index // size[0]
                    *colour, alpha = image.getpixel((x, y))
                    # The corners are cut: by the AND mask at 24 bits, by
                    # alpha at 32 bits. A pixel without alpha has no colour.
                    if argb >> 24 != alpha:
                        differing.append((x, y, hex(argb), (*colour, alpha)))
                        continue
                    if alpha == 0:
                        continue
                    # Qt keeps pixels premultiplied; undoing it at low alpha
                    # costs up to 255 / (2 * alpha) per channel.
                    tolerance = ICON_TOLERANCE + 255 // (2 * alpha)
                    got = [(argb >> shift) & 0xFF for shift in (16, 8, 0)]
                    if any(abs(g - e) > tolerance for g, e in zip(got, colour)):
                        differing.append((x, y, hex(argb), (*colour, alpha)))
                self.assertEqual(differing, [],
                                 f"{len(differing)} pixels differ from AppIcon's, first {differing[:5]}")

    def test_ends_with_exit_code_0(self):
        ways_to_end = [
            ("close request from the desktop",
             lambda client, window: self.session.send_close_request(window)),
            ("SIGTERM", lambda client, window: client.signal(signal.SIGTERM)),
            ("SIGINT", lambda client, window: client.signal(signal.SIGINT)),
        ]
        for name, end in ways_to_end:
            with self.subTest(name):
                client = self.start_client()
                window = client.wait_for_main_window()
                end(client, window)
                self.assertEqual(client.wait_exit(), 0)
                self.assert_nothing_left(client)
                self.assertIsNone(client.find_window(mapped=False),
                                  "a window of the ended client is still there")


if __name__ == "__main__":
    unittest.main()

"""Pointers on a screen of two device pixels per pixel (QT_SCALE_FACTOR=2 on
a 2560 x 1600 screen): the X server shows each pointer at twice its file's
size, every file pixel a 2 x 2 block, with the hot spot doubled, so that the
tip the pointer shows stays on the point that clicks."""

import unittest

import harness
import pointers
import window_checks as checks

SCALE = 2
# Places in MainWindow (in its own, unscaled pixels) and the pointer there.
PLACES = [
    ("the minimise button", (779 + 18, 2 + 18), "MinimizeBadgePointer.cur"),
    ("the title banner", (400, 30), "PaleArrowPointer.cur"),
]
# Small steps around a place, so the client hears the pointer come in.
NUDGES = [(0, 0), (2, 0), (2, 2), (0, 2), (0, 0)]


SCREEN = (2560, 1600)


class HiDpiPointersTest(harness.DesktopTest):
    @classmethod
    def desktop(cls):
        return harness.Session(screen_size=SCREEN)

    def test_pointers_are_drawn_at_twice_the_size_with_the_hot_spot_on_the_tip(self):
        env = self.session.client_env()
        env["QT_SCALE_FACTOR"] = str(SCALE)
        client = self.start_client(env=env)
        width, height = checks.MAIN_SIZE
        main = client.wait_for_window(size=(width * SCALE, height * SCALE))
        left, top, _, _ = self.session.geometry(main)

        for place, (x, y), asset in PLACES:
            with self.subTest(place):
                expected = pointers.scaled(pointers.read_pointer(asset), SCALE)

                def shown():
                    for dx, dy in NUDGES:
                        self.session.move_pointer(left + x * SCALE + dx, top + y * SCALE + dy)
                    pointer = pointers.shown_pointer(self.session.x)
                    return pointer == expected and pointer
                try:
                    harness.wait_until(shown, 30, f"{asset} at twice its size over {place}", interval=0.2)
                except harness.WaitTimeout:
                    pointer = pointers.shown_pointer(self.session.x)
                    self.fail(f"over {place} the X server shows a {pointer.width} x {pointer.height} pointer "
                              f"with its hot spot at {pointer.hot_spot}; expected {expected.width} x "
                              f"{expected.height} at {expected.hot_spot}, pixels "
                              f"{'equal' if pointer.pixels == expected.pixels else 'differing'}")


if __name__ == "__main__":
    unittest.main()

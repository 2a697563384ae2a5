"""The five pointers: single-image 32 x 32 CUR files with the right depth,
palette, hot spot and mask, every masked pixel black, the arrows where the
hot spots say."""

import unittest

from PIL import Image

from readers import Dib, asset, asset_path, directory

# name: file length, bits per pixel, hot spot
POINTERS = {
    "PaleArrowPointer.cur": (2238, 8, (6, 2)),
    "OrangeArrowPointer.cur": (3262, 24, (0, 0)),
    "CloseBadgePointer.cur": (3262, 24, (0, 0)),
    "MinimizeBadgePointer.cur": (3262, 24, (0, 0)),
    "CancelBadgePointer.cur": (3262, 24, (0, 0)),
}
BADGED = ["CloseBadgePointer.cur", "MinimizeBadgePointer.cur", "CancelBadgePointer.cur"]


def image(name):
    data = asset(name)
    _, _, entries = directory(data)
    return Dib(data, entries[0][7], entries[0][6])


def opaque(dib):
    return {(x, y) for y in range(32) for x in range(32) if not dib.transparent(x, y)}


class Files(unittest.TestCase):
    def test_directory_and_bitmap_header(self):
        for name, (length, bpp, (hx, hy)) in POINTERS.items():
            with self.subTest(name):
                data = asset(name)
                self.assertEqual(len(data), length)
                reserved, kind, entries = directory(data)
                self.assertEqual((reserved, kind, len(entries)), (0, 2, 1))
                self.assertEqual(entries[0], (32, 32, 0, 0, hx, hy, length - 22, 22))
                dib = image(name)
                h = dib.header
                self.assertEqual((h["size"], h["width"], h["height"], h["planes"], h["bpp"], h["compression"]),
                                 (40, 32, 64, 1, bpp, 0))
                self.assertEqual(dib.end, length, "colour pixels and mask fill the file exactly")

    def test_pale_arrow_has_a_256_entry_palette(self):
        dib = image("PaleArrowPointer.cur")
        # 0 in the header means the full 2^8 entries; either way 256, which
        # the exact file length above confirms.
        self.assertIn(dib.header["colours_used"], (0, 256))
        used = {dib.pixels[i] for i in range(32 * 32) if not dib.mask[i]}
        self.assertGreaterEqual(len({dib.palette[i] for i in used}), 5, "outline, aqua, white, grey, shadow")

    def test_masked_pixels_are_black(self):
        for name in POINTERS:
            with self.subTest(name):
                dib = image(name)
                masked = [(x, y) for y in range(32) for x in range(32) if dib.transparent(x, y)]
                self.assertTrue(masked, "the mask cuts out the surround")
                self.assertEqual({dib.colour(x, y) for x, y in masked}, {(0, 0, 0)})

    def test_pillow_decodes_the_same_colours(self):
        for name in POINTERS:
            with self.subTest(name):
                dib = image(name)
                with Image.open(asset_path(name)) as im:
                    self.assertEqual(im.format, "CUR")
                    self.assertEqual(im.size, (32, 32))
                    rgb = im.convert("RGB")
                    for x, y in sorted(opaque(dib))[::7]:
                        self.assertEqual(rgb.getpixel((x, y)), dib.colour(x, y))


class Artwork(unittest.TestCase):
    def test_tip_at_the_hot_spot(self):
        for name, (_, _, (hx, hy)) in POINTERS.items():
            with self.subTest(name):
                shape = opaque(image(name))
                self.assertIn((hx, hy), shape)
                self.assertEqual(min(y for _, y in shape), hy, "nothing above the tip")
                self.assertEqual(min(x for x, _ in shape), hx, "nothing left of the tip")

    def test_pale_arrow_size_and_colours(self):
        dib = image("PaleArrowPointer.cur")
        shape = opaque(dib)
        width = max(x for x, _ in shape) - 6 + 1
        height = max(y for _, y in shape) - 2 + 1
        self.assertTrue(19 <= width <= 23 and 26 <= height <= 30, (width, height))
        self.assertEqual(dib.colour(6, 2), (0, 0, 0), "black outline at the tip")
        upper = dib.colour(8, 10)
        lower = dib.colour(8, 20)
        self.assertTrue(upper[2] > upper[0] + 30 and upper[1] > 200, f"pale aqua above, got {upper}")
        self.assertTrue(min(lower) > 190 and max(lower) - min(lower) < 12, f"white to light grey below, got {lower}")

    def test_orange_arrow_is_13_by_20(self):
        shape = opaque(image("OrangeArrowPointer.cur"))
        self.assertEqual((max(x for x, _ in shape) + 1, max(y for _, y in shape) + 1), (13, 20))

    def test_badged_pointers_share_the_orange_arrow(self):
        arrow = image("OrangeArrowPointer.cur")
        for name in BADGED:
            with self.subTest(name):
                dib = image(name)
                for x, y in opaque(arrow):
                    self.assertFalse(dib.transparent(x, y))
                    self.assertEqual(dib.colour(x, y), arrow.colour(x, y), (x, y))

    def test_badges_lie_below_and_right_of_the_arrow(self):
        arrow = opaque(image("OrangeArrowPointer.cur"))
        for name in BADGED:
            with self.subTest(name):
                dib = image(name)
                badge = opaque(dib) - arrow
                self.assertGreater(len(badge), 30)
                self.assertTrue(all(x >= 9 and y >= 12 for x, y in badge))
                greys = {dib.colour(x, y) for x, y in badge} - {(0, 0, 0)}
                self.assertTrue(all(max(c) - min(c) < 10 for c in greys), f"grey badge, got {greys}")

    def test_cancel_badge_touches_the_tail(self):
        arrow = opaque(image("OrangeArrowPointer.cur"))
        badge = opaque(image("CancelBadgePointer.cur")) - arrow
        tail = {(x, y) for x, y in arrow if y >= 13}
        touching = {(x + dx, y + dy) for x, y in tail for dx in (-1, 0, 1) for dy in (-1, 0, 1)} & badge
        self.assertTrue(touching)


if __name__ == "__main__":
    unittest.main()

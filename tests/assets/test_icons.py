"""The two icons: directories, uncompressed bitmaps with AND masks (no PNG),
image sizes and depths in stored order, and the cut corners."""

import unittest

from PIL import Image

from readers import Dib, asset, asset_path, directory

# name: file length, [(size, bpp, byte count)] in stored order
ICONS = {
    "AppIcon.ico": (13806, [(32, 24, 3240), (16, 24, 872), (48, 32, 9640)]),
    "StoredWindowIcon.ico": (82726, [(128, 32, 67624), (48, 32, 9640), (32, 32, 4264), (16, 32, 1128)]),
}


def images(name):
    data = asset(name)
    _, _, entries = directory(data)
    return [Dib(data, e[7], e[6]) for e in entries]


def corner_steps(x, y, size):
    return min(x, size - 1 - x) + min(y, size - 1 - y)


class Files(unittest.TestCase):
    def test_directory_and_images(self):
        for name, (length, layout) in ICONS.items():
            with self.subTest(name):
                data = asset(name)
                self.assertEqual(len(data), length)
                reserved, kind, entries = directory(data)
                self.assertEqual((reserved, kind), (0, 1))
                self.assertEqual([(e[0], e[1], e[2], e[3], e[4], e[5], e[6]) for e in entries],
                                 [(s, s, 0, 0, 1, bpp, n) for s, bpp, n in layout])
                offset = 6 + 16 * len(entries)
                for e in entries:
                    self.assertEqual(e[7], offset, "images back to back in entry order")
                    self.assertNotEqual(data[offset:offset + 8], b"\x89PNG\r\n\x1a\n")
                    offset += e[6]
                self.assertEqual(offset, length)

    def test_bitmaps_are_uncompressed_with_a_mask(self):
        for name, (_, layout) in ICONS.items():
            for dib, (size, bpp, count) in zip(images(name), layout):
                with self.subTest(name, size=size):
                    h = dib.header
                    self.assertEqual((h["size"], h["width"], h["height"], h["planes"], h["bpp"], h["compression"]),
                                     (40, size, 2 * size, 1, bpp, 0))
                    mask_bytes = ((size + 31) // 32) * 4 * size
                    self.assertEqual(40 + dib.colour_bytes + mask_bytes, count)

    def test_masked_pixels_are_black(self):
        for name in ICONS:
            for dib in images(name):
                with self.subTest(name, size=dib.width):
                    masked = {dib.pixels[i][:3] for i, t in enumerate(dib.mask) if t}
                    self.assertEqual(masked, {(0, 0, 0)})

    def test_pillow_decodes_every_size(self):
        for name, (_, layout) in ICONS.items():
            with self.subTest(name):
                with Image.open(asset_path(name)) as im:
                    self.assertEqual(im.format, "ICO")
                    self.assertEqual(sorted(im.info["sizes"]), sorted((s, s) for s, _, _ in layout))
                    for size, bpp, _ in layout:
                        self.assertEqual(im.ico.getimage((size, size), bpp).size, (size, size))


class AppIconCorners(unittest.TestCase):
    def test_mask_cuts_three_pixels_per_corner_at_32_and_one_at_16(self):
        for dib, cut in zip(images("AppIcon.ico")[:2], (1, 0)):
            with self.subTest(size=dib.width):
                n = dib.width
                for y in range(n):
                    for x in range(n):
                        self.assertEqual(dib.transparent(x, y), corner_steps(x, y, n) <= cut, (x, y))

    def test_48_cuts_by_alpha(self):
        dib = images("AppIcon.ico")[2]
        for y in range(48):
            for x in range(48):
                a = dib.pixels[y * 48 + x][3]
                steps = corner_steps(x, y, 48)
                if steps <= 1:
                    self.assertEqual(a, 0, (x, y))
                    self.assertTrue(dib.transparent(x, y))
                elif steps <= 3:
                    self.assertTrue(0 < a < 254, (x, y, a))
                else:
                    self.assertGreaterEqual(a, 254, (x, y))
                    self.assertFalse(dib.transparent(x, y))
        # Alpha rises away from each corner.
        self.assertLess(dib.pixels[2][3], dib.pixels[3][3])

    def test_shows_the_portrait_on_turquoise(self):
        with Image.open(asset_path("AppIcon.ico")) as im:
            picture = im.ico.getimage((32, 32), 24).convert("RGB")
        r, g, b = picture.getpixel((16, 1))
        self.assertTrue(g > 150 and b > 150 and r < g - 40, f"turquoise ground, got {(r, g, b)}")


class StoredWindowIconEmblem(unittest.TestCase):
    def test_corners_cut_by_alpha_and_body_opaque(self):
        for dib in images("StoredWindowIcon.ico"):
            with self.subTest(size=dib.width):
                n = dib.width
                alpha = [p[3] for p in dib.pixels]
                self.assertEqual([alpha[0], alpha[n - 1], alpha[-n], alpha[-1]], [0, 0, 0, 0])
                self.assertEqual(alpha[(n // 2) * n + n // 2], 255)
                self.assertEqual(alpha[(n // 2) * n], 255, "the tile fills the square up to its edge")
                self.assertEqual(dib.mask, [a == 0 for a in alpha])

    def test_light_orange_above_orange_red_below(self):
        dib = images("StoredWindowIcon.ico")[0]
        top = dib.colour(64, 6)
        bottom = dib.colour(40, 121)
        self.assertTrue(top[0] > 240 and top[1] > 150 and top[0] - top[2] > 50, top)
        self.assertTrue(bottom[0] > 200 and bottom[1] < 110 and bottom[2] < 60, bottom)


if __name__ == "__main__":
    unittest.main()

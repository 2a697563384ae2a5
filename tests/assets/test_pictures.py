"""The nineteen pictures: baseline JPEG, three components at full colour
resolution, no metadata blocks, their pixel sizes; the button squares repeat
the background behind their buttons; the painted parts sit where the windows
expect them."""

import unittest

from PIL import Image

from readers import asset, asset_path, jpeg_segments

SIZES = {
    "TitleBannerImage": (860, 71), "FooterImage": (860, 36), "AboutPanelImage": (325, 245),
    "ExitPanelImage": (325, 228), "UpdateHeaderImage": (566, 40),
    "MinimizeButtonImages.normal": (37, 37), "MinimizeButtonImages.second": (37, 37),
    "MainCloseButtonImages.normal": (37, 37), "MainCloseButtonImages.second": (37, 37),
    "AboutCloseButtonImages.normal": (37, 37), "AboutCloseButtonImages.second": (37, 37),
    "ExitCloseButtonImages.normal": (37, 37), "ExitCloseButtonImages.second": (37, 37),
    "UpdateCloseButtonImages.normal": (37, 37), "UpdateCloseButtonImages.second": (37, 37),
    "OkButtonImages.normal": (72, 32), "OkButtonImages.second": (72, 31),
    "CancelButtonImages.normal": (72, 32), "CancelButtonImages.second": (72, 31),
}

# Each 37 x 37 button: the picture behind it and the button's place on it.
BUTTON_PLACES = {
    "MinimizeButtonImages": ("TitleBannerImage", 779, 2),
    "MainCloseButtonImages": ("TitleBannerImage", 816, 5),
    "AboutCloseButtonImages": ("AboutPanelImage", 288, -2),
    "ExitCloseButtonImages": ("ExitPanelImage", 287, 0),
    "UpdateCloseButtonImages": ("UpdateHeaderImage", 529, 1),
}

SOF0, DHT, DQT, SOS, APP0, COM = 0xC0, 0xC4, 0xDB, 0xDA, 0xE0, 0xFE


def picture(stem):
    with Image.open(asset_path(stem + ".jpg")) as im:
        return im.convert("RGB")


def difference(a, b):
    """Mean and largest channel difference of two equal lists of colours."""
    diffs = [abs(p - q) for ca, cb in zip(a, b) for p, q in zip(ca, cb)]
    return sum(diffs) / len(diffs), max(diffs)


def ink(image, is_ink, box):
    """(top, bottom, left, right) of the pixels in box that is_ink accepts."""
    x0, y0, x1, y1 = box
    hits = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if is_ink(image.getpixel((x, y)))]
    if not hits:
        return None
    return min(y for _, y in hits), max(y for _, y in hits), min(x for x, _ in hits), max(x for x, _ in hits)


def white(c):
    return min(c) > 225


def orange(c):
    """Any of the emblem's or the close disc's oranges, gloss included."""
    return c[0] > 200 and c[0] - c[2] > 60


class Format(unittest.TestCase):
    def test_baseline_three_components_no_subsampling_no_metadata(self):
        for stem in SIZES:
            with self.subTest(stem):
                segments = jpeg_segments(asset(stem + ".jpg"))
                markers = [m for m, _ in segments]
                self.assertEqual(markers[-1], SOS)
                frames = [p for m, p in segments if 0xC0 <= m <= 0xCF and m not in (DHT, 0xC8, 0xCC)]
                self.assertEqual([m for m in markers if 0xC0 <= m <= 0xCF and m not in (DHT, 0xC8, 0xCC)], [SOF0],
                                 "one baseline frame")
                frame = frames[0]
                precision, height, width, components = frame[0], int.from_bytes(frame[1:3], "big"), \
                    int.from_bytes(frame[3:5], "big"), frame[5]
                self.assertEqual((precision, width, height, components), (8, *SIZES[stem], 3))
                sampling = [frame[6 + 3 * i + 1] for i in range(3)]
                self.assertEqual(sampling, [0x11, 0x11, 0x11], "no chroma subsampling")
                # Only the JFIF header may precede the image: no Exif, XMP,
                # colour profile, editor record or comment.
                extra = [m for m in markers if (0xE1 <= m <= 0xEF) or m == COM]
                self.assertEqual(extra, [])
                for m, payload in segments:
                    if m == APP0:
                        self.assertTrue(payload.startswith(b"JFIF\0"))
                self.assertTrue(asset(stem + ".jpg").endswith(b"\xff\xd9"))

    def test_pillow_decodes_opaque_rgb_at_size(self):
        for stem, size in SIZES.items():
            with self.subTest(stem):
                with Image.open(asset_path(stem + ".jpg")) as im:
                    self.assertEqual((im.format, im.mode, im.size), ("JPEG", "RGB", size))


class ButtonSquares(unittest.TestCase):
    def test_surround_repeats_the_background_at_the_button(self):
        for pair, (behind, bx, by) in BUTTON_PLACES.items():
            background = picture(behind)
            for state in ("normal", "second"):
                with self.subTest(pair, state=state):
                    square = picture(f"{pair}.{state}")
                    ring = [(x, y) for y in range(37) for x in range(37)
                            if min(x, y, 36 - x, 36 - y) < 3 and 0 <= by + y < background.height]
                    mean, worst = difference([square.getpixel(p) for p in ring],
                                             [background.getpixel((bx + x, by + y)) for x, y in ring])
                    self.assertLess(mean, 4.0)
                    self.assertLess(worst, 40)

    def test_close_glyph_is_painted_on_the_panel_under_the_button(self):
        for pair in ("AboutCloseButtonImages", "ExitCloseButtonImages", "UpdateCloseButtonImages"):
            behind, bx, by = BUTTON_PLACES[pair]
            background = picture(behind)
            with self.subTest(pair):
                normal, second = picture(pair + ".normal"), picture(pair + ".second")
                inside = [(x, y) for y in range(37) for x in range(37) if 0 <= by + y < background.height]
                mean, _ = difference([normal.getpixel(p) for p in inside],
                                     [background.getpixel((bx + x, by + y)) for x, y in inside])
                self.assertLess(mean, 4.0, "the normal picture is the panel at that place")
                glyph = ink(second, lambda c: c[0] > 200 and c[1] > 190 and c[2] < 110, (0, 0, 37, 37))
                self.assertIsNotNone(glyph, "a yellow x in the second state")
                cx, cy = (glyph[2] + glyph[3]) // 2, (glyph[0] + glyph[1]) // 2
                self.assertLess(max(normal.getpixel((cx, cy))), 70, "a black x in the normal state")
                self.assertTrue(orange(normal.getpixel((cx - 10, cy))), "on an orange disc")

    def test_title_bar_glyphs(self):
        cases = [
            ("MinimizeButtonImages.normal", (18, 23), lambda c: min(c) > 200, "silver-white bar"),
            ("MinimizeButtonImages.second", (18, 23), lambda c: c[0] > 200 and c[1] < 140 and c[2] < 100,
             "red-orange bar"),
            ("MinimizeButtonImages.normal", (18, 12), lambda c: c[2] > c[0] + 60, "blue button"),
            ("MainCloseButtonImages.normal", (18, 18), lambda c: c[1] > c[0] + 60 and c[1] > c[2] + 60, "green x"),
            ("MainCloseButtonImages.second", (18, 18), lambda c: c[0] > 200 and c[1] > 200 and c[2] < 120,
             "yellow x"),
            ("MainCloseButtonImages.normal", (18, 30), lambda c: c[0] > c[1] + 80 and c[0] > c[2] + 80, "red ball"),
        ]
        for stem, point, expect, what in cases:
            with self.subTest(stem, what=what):
                self.assertTrue(expect(picture(stem).getpixel(point)), picture(stem).getpixel(point))

    def test_ok_and_cancel(self):
        normal_blue_top = lambda c: c[2] > c[0] + 40 and c[0] > 70
        normal_blue_bottom = lambda c: c[2] > 100 and c[0] < 60
        second_top = lambda c: c[0] > 240 and c[1] > 200 and c[0] - c[2] > 80
        second_bottom = lambda c: c[0] > 200 and c[1] < 150 and c[2] < 60
        for pair in ("OkButtonImages", "CancelButtonImages"):
            for state, (w, h), body, top, bottom in (("normal", (72, 32), (70, 29), normal_blue_top, normal_blue_bottom),
                                                     ("second", (72, 31), (69, 28), second_top, second_bottom)):
                with self.subTest(pair, state=state):
                    im = picture(f"{pair}.{state}")
                    # A white margin around a body of the stated size from (1, 1).
                    self.assertTrue(all(white(im.getpixel((x, h - 1))) for x in range(w)))
                    self.assertTrue(all(white(im.getpixel((w - 1, y))) for y in range(h)))
                    inside = ink(im, lambda c: not white(c), (0, 0, w, h))
                    self.assertEqual((inside[2], inside[0]), (1, 1))
                    self.assertEqual((inside[3], inside[1]), body)
                    self.assertTrue(top(im.getpixel((8, 5))), im.getpixel((8, 5)))
                    self.assertTrue(bottom(im.getpixel((8, body[1] - 4))), im.getpixel((8, body[1] - 4)))
                    # Two white characters, half a character apart.
                    columns = [x for x in range(4, w - 4)
                               if any(white(im.getpixel((x, y))) for y in range(8, body[1] - 3))]
                    gaps = [b - a for a, b in zip(columns, columns[1:]) if b - a > 1]
                    self.assertTrue(columns and max(gaps, default=0) >= 6, (columns, gaps))


class PaintedLayout(unittest.TestCase):
    # picture, what, ink test, box searched, expected (top, bottom, left, right); None skips a side
    CASES = [
        ("TitleBannerImage", "name in pale cyan", lambda c: c[2] > 220 and c[1] > 200 and c[0] < 215,
         (75, 0, 420, 71), (37, 58, None, None)),
        ("AboutPanelImage", "emblem", orange, (0, 0, 280, 108), (33, None, 122, 201)),
        ("AboutPanelImage", "title letters and rim", lambda c: min(c) > 200, (0, 100, 325, 160), (110, 153, None, None)),
        ("AboutPanelImage", "web address line", white, (40, 160, 325, 188), (170, 183, 68, None)),
        ("AboutPanelImage", "e-mail address line", white, (40, 188, 325, 215), (194, 207, 68, None)),
        ("AboutPanelImage", "close glyph", orange, (280, 0, 325, 40), (5, 30, 292, 317)),
        ("ExitPanelImage", "small emblem", orange, (0, 0, 40, 37), (8, 30, 8, 30)),
        ("ExitPanelImage", "heading", white, (34, 0, 280, 36), (None, None, 41, None)),
        ("ExitPanelImage", "close glyph", orange, (280, 0, 325, 37), (6, 31, 292, 317)),
        ("ExitPanelImage", "emblem", orange, (0, 40, 325, 145), (70, 130, 132, 192)),
        ("ExitPanelImage", "question", white, (0, 140, 325, 176), (151, 165, None, None)),
        ("UpdateHeaderImage", "green tile", lambda c: c[1] > c[2] + 40, (0, 0, 50, 40), (None, None, 9, 36)),
        ("UpdateHeaderImage", "title", lambda c: c[0] > 200 and c[2] < 120, (40, 0, 528, 40), (None, None, 51, None)),
        ("UpdateHeaderImage", "close glyph", orange, (528, 0, 566, 40), (None, None, 532, 557)),
    ]

    def test_painted_parts(self):
        pictures = {}
        for stem, what, is_ink, box, expected in self.CASES:
            with self.subTest(stem, what=what):
                im = pictures.setdefault(stem, picture(stem))
                found = ink(im, is_ink, box)
                self.assertIsNotNone(found)
                for want, got in zip(expected, found):
                    if want is not None:
                        self.assertAlmostEqual(got, want, delta=3, msg=f"found {found}")

    def test_question_is_centred(self):
        top, bottom, left, right = ink(picture("ExitPanelImage"), white, (0, 140, 325, 176))
        self.assertAlmostEqual(left + right, 324, delta=4)


class Grounds(unittest.TestCase):
    def test_plain_and_edge_areas(self):
        def all_in(stem, box, accept):
            im = picture(stem)
            x0, y0, x1, y1 = box
            bad = [(x, y, im.getpixel((x, y))) for y in range(y0, y1) for x in range(x0, x1)
                   if not accept(im.getpixel((x, y)))]
            return bad[:5]

        blue_band = lambda c: c[2] > c[0] + 40
        near = lambda target, tol: (lambda c: all(abs(a - b) <= tol for a, b in zip(c, target)))
        cases = [
            ("TitleBannerImage", "nothing painted under the buttons", (779, 3, 846, 68), blue_band),
            ("TitleBannerImage", "light edge in columns 858 and 859", (858, 0, 860, 71), lambda c: min(c) > 190),
            ("FooterImage", "blue field", (0, 2, 858, 33), lambda c: c[2] > c[0] + 50),
            ("FooterImage", "white rows 33 to 35", (0, 33, 860, 36), lambda c: min(c) > 235),
            ("FooterImage", "white column 859", (859, 0, 860, 36), lambda c: min(c) > 240),
            ("FooterImage", "light column 858", (858, 0, 859, 33), lambda c: min(c) > 170),
            ("ExitPanelImage", "plain violet from row 176", (0, 176, 325, 228), near((126, 92, 176), 6)),
            ("ExitPanelImage", "dark-blue title strip", (120, 0, 280, 36), lambda c: c[2] > c[0] + 50 and c[0] < 60),
            ("UpdateHeaderImage", "pure blue ground", (40, 0, 49, 40), near((0, 0, 254), 10)),
            ("UpdateHeaderImage", "pure blue ground at the right end", (510, 0, 528, 6), near((0, 0, 254), 10)),
        ]
        for stem, what, box, accept in cases:
            with self.subTest(stem, what=what):
                self.assertEqual(all_in(stem, box, accept), [])

    def test_light_lines(self):
        cases = [("TitleBannerImage", (400, 0), (400, 10)), ("FooterImage", (400, 1), (400, 4)),
                 ("ExitPanelImage", (150, 37), (150, 30))]
        for stem, line, below in cases:
            with self.subTest(stem):
                im = picture(stem)
                self.assertGreater(sum(im.getpixel(line)), sum(im.getpixel(below)) + 90)


if __name__ == "__main__":
    unittest.main()

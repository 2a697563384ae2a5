"""A stylised portrait of the band, in place of a photograph: a man on the
left seen in profile, with shaved sides, and a woman in a dark cap on the
right, against a turquoise ground."""

from PIL import Image, ImageDraw, ImageFilter

from .raster import clamp8, ramp

_CANVAS = 512
_U = _CANVAS / 100.0   # the drawing is laid out on a 100 x 100 grid

GROUND = [(0.0, (96, 222, 212)), (0.55, (40, 190, 186)), (1.0, (18, 140, 146))]
SKIN_MAN = (222, 168, 132)
SKIN_MAN_SHADE = (176, 120, 92)
STUBBLE = (150, 128, 116)
HAIR_MAN = (38, 26, 20)
JACKET = (34, 38, 52)
SKIN_WOMAN = (246, 206, 182)
SKIN_WOMAN_SHADE = (214, 164, 140)
HAIR_WOMAN = (70, 38, 26)
CAP = (24, 24, 34)
CAP_LIGHT = (60, 62, 80)
TOP = (236, 236, 244)
LIPS = (200, 60, 70)
EYE = (30, 22, 20)


def _p(points):
    return [(x * _U, y * _U) for x, y in points]


def _box(x0, y0, x1, y1):
    return [x0 * _U, y0 * _U, x1 * _U, y1 * _U]


def _man(d):
    # Shoulders and jacket, turned toward the right.
    d.polygon(_p([(-4, 100), (0, 80), (8, 72), (22, 68), (34, 69), (44, 76), (50, 100)]), fill=JACKET)
    d.polygon(_p([(24, 68), (34, 69), (38, 74), (30, 76)]), fill=(60, 66, 84))
    # Neck.
    d.polygon(_p([(24, 54), (35, 58), (36, 71), (26, 71)]), fill=SKIN_MAN_SHADE)
    # Skull with the shaved side showing stubble.
    d.ellipse(_box(12, 22, 43, 58), fill=STUBBLE)
    # Face in profile looking right: brow, nose, lips, chin, jaw.
    d.polygon(_p([(30, 24), (39, 27), (43, 33), (43, 37), (42.5, 39), (48, 46), (47, 47.5), (43.5, 48),
                  (44.5, 50.5), (43, 52), (44, 54), (42, 56.5), (43, 59.5), (40, 62), (32, 61.5),
                  (28, 57), (31, 46), (30, 34)]), fill=SKIN_MAN)
    # Jaw shade and ear on the shaved side.
    d.polygon(_p([(28, 57), (32, 61.5), (36, 62), (31, 54)]), fill=SKIN_MAN_SHADE)
    d.ellipse(_box(24, 39, 30.5, 49), fill=SKIN_MAN_SHADE)
    d.ellipse(_box(25.5, 41, 29, 47), fill=SKIN_MAN)
    # Hair: a long top swept forward over the crown, sides shaved.
    d.polygon(_p([(13, 36), (14, 28), (20, 21), (29, 17.5), (38, 18.5), (44, 22), (45, 26),
                  (41, 27.5), (34, 27), (26, 30), (19, 35)]), fill=HAIR_MAN)
    d.polygon(_p([(20, 21), (29, 17.5), (38, 18.5), (33, 20), (26, 22)]), fill=(72, 52, 40))
    # Eye and brow.
    d.polygon(_p([(37.5, 33.5), (42, 32.8), (42.3, 33.8), (38, 34.5)]), fill=HAIR_MAN)
    d.ellipse(_box(39.5, 36, 41.5, 38), fill=EYE)


def _woman(d):
    # Hair falling behind the shoulders.
    d.polygon(_p([(58, 40), (60, 30), (82, 30), (86, 42), (88, 70), (83, 80), (58, 80), (53, 70)]), fill=HAIR_WOMAN)
    # Shoulders in a light top.
    d.polygon(_p([(50, 100), (54, 80), (62, 74), (78, 74), (86, 80), (92, 100)]), fill=TOP)
    d.polygon(_p([(64, 74), (76, 74), (70, 82)]), fill=SKIN_WOMAN_SHADE)
    # Neck and face.
    d.polygon(_p([(65.5, 58), (74.5, 58), (75, 75), (65, 75)]), fill=SKIN_WOMAN_SHADE)
    d.ellipse(_box(59.5, 32, 80.5, 60), fill=SKIN_WOMAN)
    d.ellipse(_box(63, 48, 77, 63.5), fill=SKIN_WOMAN)
    # Hair framing the cheeks.
    d.polygon(_p([(59, 38), (62, 38), (61, 56), (57, 62)]), fill=HAIR_WOMAN)
    d.polygon(_p([(81, 38), (78, 38), (79, 56), (83, 62)]), fill=HAIR_WOMAN)
    # The dark cap: a crown over the forehead and a short brim.
    d.chord(_box(55, 22, 85, 46), 180, 360, fill=CAP)
    d.polygon(_p([(56, 33), (84, 33), (84, 36), (56, 36)]), fill=CAP)
    d.ellipse(_box(53, 33.5, 87, 39.5), fill=CAP)
    d.arc(_box(59, 24, 81, 42), 200, 290, fill=CAP_LIGHT, width=int(1.2 * _U))
    # Eyes, brows, nose and lips.
    for cx in (65.5, 74.5):
        d.polygon(_p([(cx - 3, 43), (cx + 3, 43), (cx + 3, 44), (cx - 3, 44)]), fill=HAIR_WOMAN)
        d.ellipse(_box(cx - 1.6, 45.5, cx + 1.6, 48.5), fill=EYE)
    d.polygon(_p([(70, 47), (71.3, 52.3), (69, 52.8)]), fill=SKIN_WOMAN_SHADE)
    d.ellipse(_box(66.8, 55.3, 73.2, 58.3), fill=LIPS)


def _painting():
    image = Image.new("RGB", (_CANVAS, _CANVAS))
    d = ImageDraw.Draw(image)
    for y in range(_CANVAS):
        for_row = ramp(GROUND, y / (_CANVAS - 1))
        d.line([(0, y), (_CANVAS, y)], fill=tuple(clamp8(v) for v in for_row))
    # A soft light behind the pair, as from a studio lamp.
    glow = Image.new("L", image.size, 0)
    ImageDraw.Draw(glow).ellipse(_box(20, 5, 85, 65), fill=70)
    glow = glow.filter(ImageFilter.GaussianBlur(12 * _U))
    image.paste((210, 255, 246), (0, 0), glow)
    _woman(d)
    _man(d)
    return image


_cache = []


def portrait(size):
    """The portrait as an opaque RGB square of size x size."""
    if not _cache:
        _cache.append(_painting())
    return _cache[0].resize((size, size), Image.LANCZOS)

"""The five pointers as 32 x 32 pixel maps: the pale arrow and the orange
arrow, alone or with a grey badge below and to the right of it.

Shapes are polygons sampled at pixel centres, so every pixel is either in
or out (a cursor mask has no partial coverage). Each shape gets a one-pixel
black outline on its own boundary.
"""

from .raster import mix

SIZE = 32

BLACK = (0, 0, 0)
PALE_AQUA = (196, 246, 244)
PALE_AQUA_EDGE = (150, 226, 228)
WHITE = (255, 255, 255)
LIGHT_GREY = (212, 212, 216)
SHADOW = (84, 84, 88)
FACE_GREY = (178, 178, 178)
BADGE_GREY = (168, 168, 168)
BADGE_LIGHT = (214, 214, 214)
ORANGE_SHADES = ((255, 206, 96), (255, 148, 28), (214, 92, 8))

# Arrow outlines, tip first, in pixel units from the tip.
_ORANGE_ARROW = [(0, 0), (0, 17.6), (4.0, 13.7), (7.0, 19.9), (9.9, 18.8), (7.0, 12.6), (12.99, 12.6)]
_PALE_ARROW = [(0, 0), (0, 24.4), (5.6, 19.1), (9.8, 27.5), (13.7, 25.8), (9.7, 17.8), (18.9, 17.8)]


def _inside(poly, px, py):
    """Even-odd test of a point against a closed polygon."""
    hit = False
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        if (y0 > py) != (y1 > py):
            x = x0 + (py - y0) * (x1 - x0) / (y1 - y0)
            if px < x:
                hit = not hit
    return hit


def _raster(polys, ox, oy):
    """The set of pixels whose centres lie in any of the polygons, placed
    with the polygons' origin at pixel (ox, oy)."""
    cells = set()
    for y in range(SIZE):
        for x in range(SIZE):
            cx, cy = x - ox + 0.5, y - oy + 0.5
            if any(_inside(p, cx, cy) for p in polys):
                cells.add((x, y))
    return cells


def _boundary(cells):
    return {(x, y) for x, y in cells
            if any((x + dx, y + dy) not in cells for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))}


def _touches(cell, others, offsets):
    x, y = cell
    return any((x + dx, y + dy) in others for dx, dy in offsets)


class PixelMap:
    """A 32 x 32 map of colours; None is transparent."""

    def __init__(self):
        self.cells = {}

    def put(self, cells, colour_of):
        for c in cells:
            self.cells[c] = colour_of(c)

    def rows(self):
        return [self.cells.get((x, y)) for y in range(SIZE) for x in range(SIZE)]


def _tip_origin_tip_cell(poly):
    # A tip exactly at a pixel corner would leave the tip pixel out of the
    # shape; nudge the outline a hair inside so the tip pixel is covered.
    return [(x + 0.02, y - 0.45) if (x, y) == (0, 0) else (x, y) for x, y in poly]


def pale_arrow():
    """Tip at (6, 2): black outline, pale aqua upper part, white to light
    grey lower part, a dark-grey shadow line along the lower right."""
    ox, oy = 6, 2
    shape = _raster([_tip_origin_tip_cell(_PALE_ARROW)], ox, oy)
    outline = _boundary(shape)
    inner = shape - outline
    height = max(y for _, y in shape) - oy
    split = oy + height * 0.45
    pm = PixelMap()
    shadow = {(x + 1, y + 1) for x, y in shape} - shape
    shadow = {(x, y) for x, y in shadow if y > split - 4 and 0 <= x < SIZE and 0 <= y < SIZE}
    pm.put(shadow, lambda c: SHADOW)
    pm.put(outline, lambda c: BLACK)

    def fill(c):
        x, y = c
        if y < split:
            near_edge = _touches(c, outline, ((-1, 0), (0, -1), (1, -1)))
            return PALE_AQUA_EDGE if near_edge and y > oy + 3 else PALE_AQUA
        t = (y - split) / max(1.0, (oy + height) - split)
        return tuple(round(v) for v in mix(WHITE, LIGHT_GREY, t))

    pm.put(inner, fill)
    return pm


def _orange_arrow(pm):
    shape = _raster([_tip_origin_tip_cell(_ORANGE_ARROW)], 0, 0)
    outline = _boundary(shape)
    inner = shape - outline
    left_edge = {c for c in inner if _touches(c, outline, ((-1, 0),)) and c[1] < 13}
    diagonal_edge = {c for c in inner if _touches(c, outline, ((1, -1), (0, -1))) and c not in left_edge
                     and c[1] < 12}

    def fill(c):
        x, y = c
        if c in left_edge:
            return ORANGE_SHADES[1]
        if c in diagonal_edge:
            return ORANGE_SHADES[0]
        if _touches(c, left_edge | diagonal_edge, ((-1, 0), (0, -1))) and y < 10:
            return ORANGE_SHADES[2]
        return FACE_GREY

    pm.put(outline, lambda c: BLACK)
    pm.put(inner, fill)
    return shape


def _badge(pm, polys, ox, oy, keep_clear=frozenset()):
    shape = _raster(polys, ox, oy) - keep_clear
    outline = _boundary(shape)
    inner = shape - outline
    pm.put(outline, lambda c: BLACK)
    pm.put(inner, lambda c: BADGE_LIGHT if _touches(c, outline, ((0, -1), (-1, 0))) else BADGE_GREY)


def _bar(x0, y0, x1, y1, half):
    """A straight bar of the given half width between two points."""
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    nx, ny = -dy / length * half, dx / length * half
    return [(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)]


def orange_arrow():
    pm = PixelMap()
    _orange_arrow(pm)
    return pm


def close_badge():
    """The orange arrow with a grey x below and to the right."""
    pm = PixelMap()
    _badge(pm, [_bar(0, 0, 10, 10, 1.9), _bar(10, 0, 0, 10, 1.9)], 15.5, 16.5)
    _orange_arrow(pm)
    return pm


def _chevron(up, width, height, half):
    """A chevron of two bars meeting at a point, pointing up or down."""
    top, bottom = (height, 0) if up else (0, height)
    return [_bar(0, top, width / 2, bottom, half), _bar(width / 2, bottom, width, top, half)]


def minimize_badge():
    """The orange arrow with an upward chevron above a downward chevron."""
    pm = PixelMap()
    _badge(pm, _chevron(True, 10, 4.5, 1.7), 15.5, 15.5)
    _badge(pm, _chevron(False, 10, 4.5, 1.7), 15.5, 23.0)
    _orange_arrow(pm)
    return pm


def _arrow_polygon(length, shaft, head, head_len):
    """An arrow pointing along +x from the origin, as an outline polygon."""
    return [(0, -shaft), (length - head_len, -shaft), (length - head_len, -head), (length, 0),
            (length - head_len, head), (length - head_len, shaft), (0, shaft)]


def _rotate(poly, cos_a, sin_a, ox, oy):
    return [(ox + x * cos_a - y * sin_a, oy + x * sin_a + y * cos_a) for x, y in poly]


def cancel_badge():
    """The orange arrow with two crossing grey arrows, one pointing right and
    one pointing down and to the right, touching the arrow's tail."""
    pm = PixelMap()
    d = 0.7071
    # The down-right arrow lies under the right arrow, each with its own
    # outline, so the crossing reads as two arrows.
    _badge(pm, [_rotate(_arrow_polygon(18.0, 1.5, 3.8, 5.0), d, d, 12.3, 14.3)], 0, 0)
    _badge(pm, [_rotate(_arrow_polygon(21.0, 1.5, 3.8, 5.0), 1, 0, 10.0, 17.5)], 0, 0)
    _orange_arrow(pm)
    return pm

"""The emblem: an orange tile with curved corners and a glossy diagonal
highlight, light orange at the top to orange-red at the bottom, bearing a
blue swirl wrapped about a small heart, with a short tail at the lower right.
"""

import math

from PIL import Image, ImageChops, ImageDraw

from .raster import clamp8, ramp

# Painted once at this size and reduced, so every size shows the same drawing.
_CANVAS = 512

ORANGE_TILE = [(0.0, (255, 206, 120)), (0.45, (252, 146, 40)), (1.0, (226, 62, 22))]
GREEN_TILE = [(0.0, (120, 214, 96)), (0.5, (40, 168, 60)), (1.0, (18, 112, 40))]
BLUE_SWIRL = ((36, 104, 222), (10, 44, 140))     # body, edge
ORANGE_SWIRL = ((255, 160, 40), (190, 80, 10))

_CENTRE = (0.47, 0.46)


def _spiral_path():
    """Points (x, y, half width) of the main stroke in unit coordinates:
    a little over one clockwise turn, widening outward, then the tail."""
    points = []
    start, span = math.radians(10), math.radians(395)
    steps = 900
    for i in range(steps + 1):
        t = i / steps
        a = start + span * t
        r = 0.115 + 0.215 * t
        w = 0.022 + 0.030 * math.sin(math.pi * min(1.0, t * 1.15))
        points.append((_CENTRE[0] + r * math.cos(a), _CENTRE[1] + r * math.sin(a), w))
    # The tail leaves the last turn along its tangent, bends down and tapers.
    x, y, w = points[-1]
    a = start + span
    tangent = (-math.sin(a), math.cos(a))
    for i in range(1, 121):
        t = i / 120
        bend = 0.10 * t * t
        points.append((x + tangent[0] * 0.15 * t + bend * 0.5, y + tangent[1] * 0.15 * t + bend,
                       w * (1 - 0.75 * t)))
    return points


def _inner_arc():
    """A second, shorter stroke hugging the heart on its upper side."""
    points = []
    for i in range(241):
        t = i / 240
        a = math.radians(170 + 140 * t)
        r = 0.155
        w = 0.010 + 0.014 * math.sin(math.pi * t)
        points.append((_CENTRE[0] + r * math.cos(a), _CENTRE[1] + 0.01 + r * math.sin(a), w))
    return points


def _heart(draw, scale, extra=0.0):
    """The small heart at the swirl's centre, grown by extra on every side."""
    cx, cy = _CENTRE[0] * scale, (_CENTRE[1] + 0.015) * scale
    s = 0.075 * scale
    e = extra * scale
    draw.ellipse([cx - s * 1.02 - e, cy - s * 0.95 - e, cx + s * 0.05 + e, cy + s * 0.12 + e], fill=255)
    draw.ellipse([cx - s * 0.05 - e, cy - s * 0.95 - e, cx + s * 1.02 + e, cy + s * 0.12 + e], fill=255)
    draw.polygon([(cx - s * 0.98 - e, cy - s * 0.25), (cx + s * 0.98 + e, cy - s * 0.25),
                  (cx, cy + s * 1.05 + 1.4 * e)], fill=255)


def _stroke(draw, path, scale, extra=0.0):
    """A stroke of varying width, stamped as overlapping discs."""
    for x, y, w in path:
        r = (w + extra) * scale
        draw.ellipse([x * scale - r, y * scale - r, x * scale + r, y * scale + r], fill=255)


def _swirl_mask(extra):
    """The swirl and heart; extra > 0 gives the slightly larger shape whose
    rim shows as the darker edge."""
    mask = Image.new("L", (_CANVAS, _CANVAS), 0)
    draw = ImageDraw.Draw(mask)
    _stroke(draw, _spiral_path(), _CANVAS, extra)
    _stroke(draw, _inner_arc(), _CANVAS, extra)
    _heart(draw, _CANVAS, extra)
    return mask


def _tile_mask(radius):
    mask = Image.new("L", (_CANVAS, _CANVAS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, _CANVAS - 1, _CANVAS - 1], int(radius * _CANVAS), fill=255)
    return mask


def _gloss_mask():
    """The diagonal highlight: strongest at the upper left, ending along a
    soft curve from the left edge low down to the right edge high up."""
    mask = Image.new("L", (_CANVAS, _CANVAS), 0)
    px = mask.load()
    for y in range(_CANVAS):
        v = y / _CANVAS
        for x in range(_CANVAS):
            u = x / _CANVAS
            edge = 0.60 - 0.50 * u + 0.10 * math.sin(math.pi * u)
            if v < edge:
                depth = (edge - v) / 0.6
                px[x, y] = clamp8(58 + 110 * min(1.0, depth) * (1.0 - 0.45 * u))
    return mask


_cache = {}


def _painting(tile, swirl, radius):
    key = (tuple(map(tuple, (c for _, c in tile))), swirl, radius)
    if key in _cache:
        return _cache[key]
    image = Image.new("RGBA", (_CANVAS, _CANVAS))
    draw = ImageDraw.Draw(image)
    for y in range(_CANVAS):
        c = ramp(tile, y / (_CANVAS - 1))
        draw.line([(0, y), (_CANVAS, y)], fill=tuple(clamp8(v) for v in c) + (255,))
    edge_colour, body_colour = swirl[1], swirl[0]
    image.paste(edge_colour + (255,), (0, 0), _swirl_mask(0.012))
    image.paste(body_colour + (255,), (0, 0), _swirl_mask(0.0))
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    image = Image.composite(white, image, _gloss_mask())
    image.putalpha(_tile_mask(radius))
    _cache[key] = image
    return image


def emblem(size, tile=ORANGE_TILE, swirl=BLUE_SWIRL, radius=0.22):
    """The emblem as an RGBA square of size x size, transparent outside its
    curved corners."""
    big = _painting(tile, swirl, radius)
    return _reduce(big, size)


def _reduce(image, size):
    # Premultiply so that the transparent corners do not darken the edge.
    r, g, b, a = image.split()
    r, g, b = (ImageChops.multiply(c, a) for c in (r, g, b))
    small = Image.merge("RGBA", (r, g, b, a)).resize((size, size), Image.LANCZOS)
    r, g, b, a = small.split()
    px = [list(c.getdata()) for c in (r, g, b)]
    alpha = list(a.getdata())
    out = []
    for i, av in enumerate(alpha):
        if av == 0:
            out.append((0, 0, 0, 0))
        else:
            out.append(tuple(min(255, int(px[k][i] * 255 / av + 0.5)) for k in range(3)) + (av,))
    result = Image.new("RGBA", (size, size))
    result.putdata(out)
    return result

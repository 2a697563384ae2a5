"""The images of the two icons: the band's portrait with cut corners
(AppIcon) and the emblem at four sizes (StoredWindowIcon)."""

from .emblem import emblem
from .portrait import portrait


def _corner_distance(x, y, size):
    """Steps from the nearest corner pixel along both axes (0 at the corner)."""
    return min(x, size - 1 - x) + min(y, size - 1 - y)


def portrait_cut(size, cut):
    """Portrait pixels and the AND mask: the corner pixel and its two
    neighbours (cut=3) or the corner pixel alone (cut=1) are transparent."""
    rgb = list(portrait(size).getdata())
    limit = 1 if cut == 3 else 0
    transparent = [_corner_distance(i % size, i // size, size) <= limit for i in range(size * size)]
    return rgb, transparent


# Alpha by distance from a corner for the 48-pixel portrait: the three corner
# pixels clear, the two rings next to them rising, the rest opaque.
_CORNER_ALPHA = {0: 0, 1: 0, 2: 112, 3: 216}


def portrait_alpha(size):
    rgb = list(portrait(size).getdata())
    pixels = []
    for i, (r, g, b) in enumerate(rgb):
        a = _CORNER_ALPHA.get(_corner_distance(i % size, i // size, size), 255)
        pixels.append((r, g, b, a))
    return pixels, [p[3] == 0 for p in pixels]


def emblem_alpha(size):
    pixels = list(emblem(size).getdata())
    return pixels, [p[3] == 0 for p in pixels]

"""Button glyphs: the orange close disc, the glossy blue minimise button,
the glossy red close ball, and the OK / Cancel buttons."""

import math

from PIL import Image, ImageFilter

from . import fonts, text
from .raster import Layer, clamp8, mix, paste, ramp, smoothstep

DISC_ORANGE = (250, 146, 28)
DISC_EDGE = (226, 104, 14)
BLACK = (0, 0, 0)
YELLOW = (255, 236, 40)
GREEN = (40, 210, 60)
SILVER = (236, 240, 246)
RED_ORANGE = (255, 84, 24)


def _coverage(d, radius):
    """Anti-aliased coverage of a pixel whose centre is d from a circle's centre."""
    return max(0.0, min(1.0, radius - d + 0.5))


def _cross(layer, cx, cy, reach, half, colour):
    """An x of two bars crossing at (cx, cy)."""
    for sx in (-1, 1):
        x0, y0, x1, y1 = cx - reach * sx, cy - reach, cx + reach * sx, cy + reach
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy)
        ox, oy = -dy / n * half, dx / n * half
        layer.polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)],
                      colour + (255,))


def close_disc(cx, cy, cross, size):
    """An RGBA layer of size (w, h): a flat orange disc about 27 pixels
    across with a soft edge, bearing an x of the given colour."""
    w, h = size
    radius = 13.2
    disc = Image.new("RGBA", size)
    px = disc.load()
    for y in range(h):
        for x in range(w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            a = _coverage(d, radius - 0.6) * 0.75 + _coverage(d, radius + 0.4) * 0.25
            if a > 0:
                c = mix(DISC_ORANGE, DISC_EDGE, smoothstep(radius - 4, radius, d))
                px[x, y] = tuple(clamp8(v) for v in c) + (clamp8(255 * a),)
    layer = Layer(w, h)
    _cross(layer, cx, cy, 5.6, 1.45, cross)
    disc.alpha_composite(layer.reduce())
    return disc


def minimize_button(bar):
    """37 x 37 RGBA: a glossy blue square button with curved corners, about
    27 pixels wide, a pale highlight across its top, a bar in its lower half."""
    size = 37
    x0, y0, side = 5, 5, 27
    body = Layer(size, size)
    body.rounded(x0 - 0.5, y0 - 0.5, x0 + side + 0.5, y0 + side + 0.5, 6.5, (8, 34, 110, 255))
    body = body.reduce()
    fill = Image.new("RGBA", (size, size))
    for y in range(size):
        t = (y - y0) / side
        c = ramp([(0.0, (120, 176, 250)), (0.48, (52, 116, 226)), (0.52, (28, 84, 204)), (1.0, (40, 120, 236))], t)
        fill.paste(tuple(clamp8(v) for v in c) + (255,), (0, y, size, y + 1))
    inner = Layer(size, size)
    inner.rounded(x0 + 1, y0 + 1, x0 + side - 1, y0 + side - 1, 5.5, (255, 255, 255, 255))
    fill.putalpha(inner.reduce().getchannel("A"))
    body.alpha_composite(fill)
    shine = Layer(size, size)
    shine.rounded(x0 + 2.5, y0 + 1.8, x0 + side - 2.5, y0 + side * 0.45, 4.5, (255, 255, 255, 150))
    body.alpha_composite(shine.reduce().filter(ImageFilter.GaussianBlur(0.5)))
    mark = Layer(size, size)
    mark.rounded(x0 + 6.5, y0 + 16.5, x0 + side - 6.5, y0 + 20.5, 1.5, (20, 30, 60, 150))
    mark.rounded(x0 + 6, y0 + 16, x0 + side - 7, y0 + 20, 1.5, bar + (255,))
    body.alpha_composite(mark.reduce())
    return body


def red_ball(cross):
    """37 x 37 RGBA: a glossy red ball about 28 pixels across with a pale
    highlight at its top, bearing an x."""
    size = 37
    cx = cy = 18.5
    radius = 14.0
    ball = Image.new("RGBA", (size, size))
    px = ball.load()
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            d = math.hypot(dx, dy)
            a = _coverage(d, radius)
            if a <= 0:
                continue
            # Lit from above: a deep rim, a bright lower glow, a red body.
            body = mix((236, 44, 36), (150, 10, 14), smoothstep(radius * 0.55, radius, d))
            glow = max(0.0, 1.0 - math.hypot(dx, dy - radius * 0.55) / (radius * 0.75))
            c = mix(body, (255, 120, 90), 0.55 * glow)
            px[x, y] = tuple(clamp8(v) for v in c) + (clamp8(255 * a),)
    shine = Layer(size, size)
    shine.ellipse(cx - 8.5, cy - 12.6, cx + 8.5, cy - 2.5, (255, 255, 255, 140))
    ball.alpha_composite(shine.reduce().filter(ImageFilter.GaussianBlur(0.7)))
    mark = Layer(size, size)
    _cross(mark, cx + 0.6, cy + 0.8, 6.0, 2.0, (60, 0, 0))
    mark_shadow = mark.reduce()
    mark_shadow.putalpha(mark_shadow.getchannel("A").point(lambda v: v // 2))
    ball.alpha_composite(mark_shadow)
    mark = Layer(size, size)
    _cross(mark, cx, cy, 6.0, 2.0, cross)
    ball.alpha_composite(mark.reduce())
    return ball


# Normal state: steel blue over deep blue; second state: yellow to deep orange.
_OK_STATES = {
    "normal": {"size": (72, 32), "body": (70, 29),
               "stops": [(0.0, (150, 184, 222)), (0.49, (96, 138, 192)), (0.5, (26, 58, 160)),
                         (1.0, (14, 38, 126))], "border": (18, 40, 104)},
    "second": {"size": (72, 31), "body": (69, 28),
               "stops": [(0.0, (255, 240, 110)), (0.45, (255, 196, 40)), (1.0, (236, 102, 8))],
               "border": (190, 84, 10)},
}


def ok_button(label, state):
    """An OK or Cancel picture: a glossy button with curved corners on a
    white margin, bearing the two-character label in heavy white letters
    with a dark shadow, the characters set half a character apart."""
    look = _OK_STATES[state]
    w, h = look["size"]
    bw, bh = look["body"]
    image = Image.new("RGB", (w, h), (255, 255, 255))
    outline = Layer(w, h)
    outline.rounded(1, 1, 1 + bw, 1 + bh, 6, look["border"] + (255,))
    paste(image, outline.reduce(), 0, 0)
    fill = Image.new("RGBA", (w, h))
    for y in range(h):
        c = ramp(look["stops"], (y - 2) / (bh - 3))
        fill.paste(tuple(clamp8(v) for v in c) + (255,), (0, y, w, y + 1))
    inner = Layer(w, h)
    inner.rounded(2, 2, bw, bh, 5, (255, 255, 255, 255))
    fill.putalpha(inner.reduce().getchannel("A"))
    paste(image, fill, 0, 0)
    shine = Layer(w, h)
    shine.rounded(4, 2.6, bw - 2, 2 + bh * 0.42, 4, (255, 255, 255, 90))
    paste(image, shine.reduce(), 0, 0)
    font = fonts.font("sans-bold", 16)
    words = text.styled(label, font, (255, 255, 255), tracking=8, shadow=((10, 20, 50, 220), 1, 1, 0.6))
    x = 1 + (bw - words.width) / 2
    y = 1 + (bh - words.height) / 2
    words.draw_at(image, round(x), round(y))
    return image

"""Small painting helpers on top of Pillow: colour fields, colour ramps, and
smooth shapes drawn at a higher resolution and reduced."""

import math

from PIL import Image, ImageChops, ImageDraw

# Shapes are drawn this many times larger and then reduced, which gives
# smooth edges without depending on Pillow's own anti-aliasing.
SUPERSAMPLE = 4


def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def mix(a, b, t):
    """Linear blend of two colours, t = 0 gives a, t = 1 gives b."""
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def ramp(stops, t):
    """A colour from a list of (position, colour) stops, positions rising."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 1.0)
    return stops[-1][1]


def smoothstep(e0, e1, x):
    t = (x - e0) / (e1 - e0)
    t = 0.0 if t < 0 else 1.0 if t > 1 else t
    return t * t * (3 - 2 * t)


def field(width, height, colour_at, x0=0, y0=0):
    """An RGB picture whose pixel (x, y) is colour_at(x0 + x, y0 + y).

    The offset lets a background be painted beyond a picture's own edges, for
    a button that reaches past the top of its window.
    """
    data = bytearray(width * height * 3)
    i = 0
    for y in range(height):
        for x in range(width):
            r, g, b = colour_at(x0 + x, y0 + y)
            data[i] = clamp8(r)
            data[i + 1] = clamp8(g)
            data[i + 2] = clamp8(b)
            i += 3
    return Image.frombytes("RGB", (width, height), bytes(data))


class Layer:
    """An RGBA drawing surface in picture coordinates, drawn SUPERSAMPLE times
    larger; reduce() gives the picture-sized layer."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.s = SUPERSAMPLE
        self.image = Image.new("RGBA", (width * self.s, height * self.s), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def pt(self, x, y):
        return (x * self.s, y * self.s)

    def box(self, x0, y0, x1, y1):
        # Pillow fills the end row and column too, so stop one fine pixel short.
        return [x0 * self.s, y0 * self.s, x1 * self.s - 1, y1 * self.s - 1]

    def ellipse(self, x0, y0, x1, y1, fill):
        self.draw.ellipse(self.box(x0, y0, x1, y1), fill=fill)

    def rounded(self, x0, y0, x1, y1, radius, fill):
        self.draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius * self.s, fill=fill)

    def polygon(self, points, fill):
        self.draw.polygon([self.pt(x, y) for x, y in points], fill=fill)

    def reduce(self):
        return self.image.resize((self.width, self.height), Image.BOX)


def rounded_mask(width, height, radius):
    """An L mask of a rectangle with curved corners filling width x height."""
    layer = Layer(width, height)
    layer.rounded(0, 0, width, height, radius, (255, 255, 255, 255))
    return layer.reduce().getchannel("A")


def with_alpha(image, mask):
    """The RGB(A) picture with its alpha multiplied by mask."""
    out = image.convert("RGBA")
    alpha = ImageChops.multiply(out.getchannel("A"), mask)
    out.putalpha(alpha)
    return out


def paste(base, layer, x, y):
    """Composite an RGBA layer onto an RGB or RGBA picture at (x, y), in place."""
    if base.mode == "RGBA":
        base.alpha_composite(layer, (int(x), int(y)))
    else:
        base.paste(layer, (int(x), int(y)), layer)


def gaussian(d, sigma):
    return math.exp(-(d * d) / (2 * sigma * sigma))

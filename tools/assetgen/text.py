"""Painted text: glyph masks placed by their ink, with fills, rims and shadows."""

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from .raster import clamp8, paste, ramp

_MARGIN = 8


def glyph_mask(text, font, tracking=0, pad=0):
    """An L mask holding the text with room for pad pixels of rim or shadow
    around it. tracking adds pixels between characters."""
    advance = sum(font.getlength(ch) for ch in text) + tracking * (len(text) - 1)
    ascent, descent = font.getmetrics()
    size = (int(advance) + 2 * (_MARGIN + pad) + 2, ascent + descent + 2 * (_MARGIN + pad))
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    x = _MARGIN + pad
    for ch in text:
        draw.text((x, _MARGIN + pad), ch, font=font, fill=255)
        x += font.getlength(ch) + tracking
    return mask


class Text:
    """A layer of styled text and the box of its letters inside the layer,
    so callers place the letters themselves, not the rim or shadow."""

    def __init__(self, layer, ink):
        self.layer = layer
        self.ink = ink  # (left, top, right, bottom) of the letters in layer

    @property
    def width(self):
        return self.ink[2] - self.ink[0]

    @property
    def height(self):
        return self.ink[3] - self.ink[1]

    def draw_at(self, base, x, y, pad=0):
        """Paint so that the letters' ink, grown by pad pixels on every side
        (a rim, say), starts at (x, y)."""
        paste(base, self.layer, x - self.ink[0] + pad, y - self.ink[1] + pad)

    def scaled(self, width, height, pad=0):
        """The same text squeezed or stretched so that its letters, grown by
        pad pixels on every side, fill width x height; the result's ink and
        pad are in the new scale, so draw_at(..., pad) places it."""
        fx = width / (self.width + 2 * pad)
        fy = height / (self.height + 2 * pad)
        size = (max(1, round(self.layer.width * fx)), max(1, round(self.layer.height * fy)))
        ink = tuple(round(v * f) for v, f in zip(self.ink, (fx, fy, fx, fy)))
        # Keep the pad's own width unscaled in the ink box so draw_at's pad
        # still lands the grown box at the requested corner.
        ink = (ink[0] - round(pad * fx) + pad, ink[1] - round(pad * fy) + pad,
               ink[2] + round(pad * fx) - pad, ink[3] + round(pad * fy) - pad)
        return Text(self.layer.resize(size, Image.LANCZOS), ink)


def styled(text, font, fill, tracking=0, rim=None, shadow=None):
    """Text with a fill, an optional rim around the letters and an optional
    drop shadow.

    fill: a colour, or a list of (position, colour) stops shading from the
    top of the letters (0) to their bottom (1). rim: (colour, width).
    shadow: (colour, dx, dy, blur radius); colours may carry an alpha.
    """
    pad = int((rim[1] if rim else 0) + (max(abs(shadow[1]), abs(shadow[2])) + 3 * shadow[3] if shadow else 0)) + 2
    core = glyph_mask(text, font, tracking, pad)
    size = core.size
    outer = core.filter(ImageFilter.MaxFilter(2 * rim[1] + 1)) if rim else core
    if rim:
        # A round rim: the dilated mask softened by one pixel of blur.
        outer = ImageChops.lighter(outer.filter(ImageFilter.GaussianBlur(0.6)), core)
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    if shadow:
        colour, dx, dy, radius = shadow
        s = Image.new("L", size, 0)
        s.paste(outer, (dx, dy))
        if radius:
            s = s.filter(ImageFilter.GaussianBlur(radius))
        layer.alpha_composite(_coloured(s, colour))
    if rim:
        layer.alpha_composite(_coloured(outer, rim[0]))
    ink = core.getbbox() or (0, 0, 1, 1)
    layer.alpha_composite(_filled(core, fill, ink[1], ink[3]))
    box = layer.getbbox() or (0, 0, 1, 1)
    ink = (ink[0] - box[0], ink[1] - box[1], ink[2] - box[0], ink[3] - box[1])
    return Text(layer.crop(box), ink)


def _coloured(mask, colour):
    layer = Image.new("RGBA", mask.size, tuple(int(v) for v in colour[:3]) + (255,))
    if len(colour) == 4:
        mask = ImageChops.multiply(mask, Image.new("L", mask.size, int(colour[3])))
    layer.putalpha(mask)
    return layer


def _filled(mask, fill, top, bottom):
    if isinstance(fill, list):
        layer = Image.new("RGBA", mask.size)
        span = max(1, bottom - top - 1)
        for y in range(mask.size[1]):
            c = ramp(fill, (y - top) / span)
            layer.paste(tuple(clamp8(v) for v in c) + (255,), (0, y, mask.size[0], y + 1))
        layer.putalpha(mask)
        return layer
    return _coloured(mask, fill)

"""The five large pictures, painted as scenes.

A scene may reach beyond its picture's edges (the About close button sits
two rows above its window), so each is painted on a canvas with an origin
and cropped: the picture, and the 37 x 37 squares behind the close and
minimise buttons, come from the very same pixels.
"""

import math

from PIL import Image, ImageFilter

from . import fonts, glyphs, text
from .emblem import GREEN_TILE, ORANGE_SWIRL, emblem
from .portrait import portrait
from .raster import Layer, field, gaussian, mix, paste, rounded_mask, smoothstep, with_alpha

WEB_ADDRESS = "www.tarnwick.example"
MAIL_ADDRESS = "service@tarnwick.example"


class Scene:
    """A painted canvas; picture pixel (x, y) lies at canvas (x + ox, y + oy)."""

    def __init__(self, image, origin=(0, 0)):
        self.image = image
        self.ox, self.oy = origin

    def crop(self, x, y, w, h):
        return self.image.crop((x + self.ox, y + self.oy, x + self.ox + w, y + self.oy + h))


def _fit_font(face, text_sample, ink_height):
    """The largest size of a face whose ink for the sample is at most ink_height tall."""
    size = ink_height
    while size < 4 * ink_height:
        box = fonts.font(face, size + 1).getbbox(text_sample)
        if box[3] - box[1] > ink_height:
            break
        size += 1
    return fonts.font(face, size)


def _shadowed(base, layer, x, y, blur=2.0, alpha=110):
    """Paste a layer with a soft dark shadow below it."""
    shadow = Image.new("RGBA", layer.size, (0, 8, 30, 0))
    shadow.putalpha(layer.getchannel("A").point(lambda v: v * alpha // 255))
    pad = 6
    canvas = Image.new("RGBA", (layer.width + 2 * pad, layer.height + 2 * pad), (0, 8, 30, 0))
    canvas.alpha_composite(shadow, (pad, pad))
    canvas = canvas.filter(ImageFilter.GaussianBlur(blur))
    paste(base, canvas, x - pad + 1, y - pad + 2)
    paste(base, layer, x, y)


# --- Title banner ---------------------------------------------------------

BANNER_SIZE = (860, 71)
_BANNER_DARK = (12, 30, 86)
_BANNER_LIGHT = (40, 94, 172)
_EDGE_LIGHT = (226, 236, 248)
_CORNER = (847.5, 10.5, 10.0)   # centre x, centre y, radius of the curved corner


def _banner_colour(x, y):
    if x >= 858:
        return (236, 242, 250) if x == 859 else (206, 222, 242)
    t = x / 857
    c = mix(_BANNER_DARK, _BANNER_LIGHT, t ** 1.3)
    c = mix(c, (6, 18, 60), 0.25 * y / 70)
    # A soft pale wave across the upper right.
    wave_y = 17 + 8 * math.sin((x - 420) / 68.0) + 3 * math.sin(x / 23.0)
    strength = 0.34 * smoothstep(420, 640, x)
    c = mix(c, (206, 228, 255), strength * gaussian(y - wave_y, 5.5))
    c = mix(c, (150, 190, 250), 0.5 * strength * gaussian(y - wave_y - 13, 3.0))
    # The curved top-right corner with the top line following it.
    cx, cy, r = _CORNER
    if x > cx and y < cy:
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > r + 0.5:
            return _EDGE_LIGHT
        if d > r - 1.0:
            return mix((150, 190, 240), _EDGE_LIGHT, (d - r + 1.0) / 1.5)
        return c
    if y == 0:
        return (150, 190, 240)
    if y == 1:
        return mix(c, (150, 190, 240), 0.3)
    if y == 70:
        return mix(c, (104, 140, 200), 0.55)
    return c


def banner_background():
    return Scene(field(*BANNER_SIZE, _banner_colour))


def _photo_tile(base, x, y, size=64):
    photo = portrait(size)
    mask = rounded_mask(size, size, 9)
    frame = Layer(size + 2, size + 2)
    frame.rounded(0, 0, size + 2, size + 2, 10, (190, 220, 250, 150))
    paste(base, frame.reduce(), x - 1, y - 1)
    paste(base, with_alpha(photo, mask), x, y)


def _smileys(base, x, cy):
    """Two pale-yellow smiley faces joined by a dot, from x, centred on cy."""
    r = 8.5
    layer = Layer(60, 24)
    face = (255, 244, 150, 255)
    ink = (20, 40, 100, 255)
    centres = [(r + 0.5, 12), (r + 0.5 + 2 * r + 10, 12)]
    for fx, fy in centres:
        layer.ellipse(fx - r, fy - r, fx + r, fy + r, face)
        for ex in (-3.0, 3.0):
            layer.ellipse(fx + ex - 1.2, fy - 3.8, fx + ex + 1.2, fy - 0.8, ink)
        layer.draw.arc(layer.box(fx - 5, fy - 4.5, fx + 5, fy + 5), 20, 160, fill=ink, width=int(1.5 * layer.s))
    dot_x = centres[0][0] + r + 5
    layer.ellipse(dot_x - 2.2, 12 - 2.2, dot_x + 2.2, 12 + 2.2, face)
    paste(base, layer.reduce(), x, cy - 12)


def title_banner():
    scene = banner_background()
    image = scene.image
    _photo_tile(image, 7, 4)
    # Heavier than the bold face alone: a one-pixel rim in the letters' own
    # colour thickens every stroke. Letters and rim fill rows 37 to 58.
    cyan = (172, 240, 255)
    font = _fit_font("sans-bold", "Velmora乐团", 20)
    name = text.styled("Velmora乐团", font, cyan, tracking=1, rim=(cyan, 1),
                       shadow=((0, 12, 48, 200), 2, 2, 1.0))
    name.draw_at(image, 84, 37, pad=1)
    _smileys(image, 84 + name.width + 12, 48)
    return scene


# --- Footer ---------------------------------------------------------------

FOOTER_SIZE = (860, 36)


def _footer_colour(x, y):
    if x == 859 or y >= 33:
        return (255, 255, 255) if (x == 859 or y == 34) else (246, 249, 253)
    if x == 858:
        return (206, 220, 240)
    if y == 1:
        return (122, 166, 228)
    c = mix((8, 30, 94), (34, 80, 166), max(0.0, y - 2) / 30)
    if y == 0:
        c = mix(c, (24, 50, 120), 0.5)
    sheen = 0.22 * smoothstep(520, 858, x) * gaussian(y - 11, 7)
    return mix(c, (120, 170, 240), sheen)


def footer():
    return Scene(field(*FOOTER_SIZE, _footer_colour))


# --- About panel ----------------------------------------------------------

ABOUT_SIZE = (325, 245)
ABOUT_CLOSE_CENTRE = (305.0, 18.0)
_ABOUT_TOP_EXTRA = 2   # the close button reaches two rows above the window
_SPARKLES = [(34, 26, 5), (278, 62, 4), (52, 92, 3), (262, 196, 5), (22, 160, 4), (304, 134, 3),
             (160, 228, 3), (96, 18, 3)]


def _about_colour(x, y):
    c = mix((10, 40, 124), (28, 90, 196), 1.0 - 0.6 * abs(x - 162) / 162 - 0.3 * abs(y - 122) / 122)
    glow = gaussian(math.hypot((x - 162) * 0.9, y - 118), 62)
    return mix(c, (120, 186, 252), 0.55 * glow)


def _sparkle(layer, x, y, r):
    c = (235, 245, 255, 120)
    layer.polygon([(x - r, y), (x - 0.6, y - 0.6), (x, y - r), (x + 0.6, y - 0.6), (x + r, y),
                   (x + 0.6, y + 0.6), (x, y + r), (x - 0.6, y + 0.6)], c)
    layer.ellipse(x - 0.9, y - 0.9, x + 0.9, y + 0.9, (255, 255, 255, 150))


def _about_base():
    w, h = ABOUT_SIZE
    e = _ABOUT_TOP_EXTRA
    image = field(w, h + e, _about_colour, 0, -e)
    sparkles = Layer(w, h + e)
    for x, y, r in _SPARKLES:
        _sparkle(sparkles, x, y + e, r)
    paste(image, sparkles.reduce(), 0, 0)
    _shadowed(image, emblem(80), 122, 33 + e, blur=3.0, alpha=120)
    rim = 3
    title = text.styled("Tarnwick音乐客户端", fonts.font("sans-bold", 44),
                        [(0.0, (255, 112, 0)), (0.55, (255, 176, 20)), (1.0, (255, 240, 70))],
                        rim=((255, 255, 255), rim), shadow=((0, 16, 60, 150), 2, 2, 1.5))
    # Letters and rim fill rows 110 to 153, squeezed sideways to fit the panel.
    title = title.scaled(min(300, round(title.width * 44 / (title.height + 2 * rim))), 44, pad=rim)
    title.draw_at(image, round((w - title.width) / 2), 110 + e, pad=rim)
    small = _fit_font("sans", "官网：邮件", 14)
    for label, value, top in (("官网：", WEB_ADDRESS, 170), ("邮件：", MAIL_ADDRESS, 194)):
        line = text.styled(label + value, small, (255, 255, 255), shadow=((0, 10, 40, 230), 1, 1, 0.4))
        line.draw_at(image, 68, top + e)
    return Scene(image, (0, e))


def about_panel(cross=glyphs.BLACK):
    """The About panel with its close glyph; cross picks the x's colour."""
    scene = _about_base()
    cx, cy = ABOUT_CLOSE_CENTRE
    paste(scene.image, glyphs.close_disc(cx, cy + scene.oy, cross, scene.image.size), 0, 0)
    return scene


# --- Exit panel -----------------------------------------------------------

EXIT_SIZE = (325, 228)
EXIT_CLOSE_CENTRE = (305.0, 19.0)
EXIT_VIOLET = (126, 92, 176)


def _exit_colour(x, y):
    if y <= 36:
        return mix((22, 50, 128), (10, 28, 86), y / 36)
    if y == 37:
        return (150, 184, 236)
    if y >= 176:
        return EXIT_VIOLET
    glow = gaussian(math.hypot((x - 162) * 0.8, y - 112), 52) * (1.0 - smoothstep(150, 174, y))
    return mix(EXIT_VIOLET, (176, 150, 222), 0.7 * glow)


def _exit_base():
    image = field(*EXIT_SIZE, _exit_colour)
    paste(image, emblem(23), 8, 8)
    heading_font = _fit_font("sans-bold", "温馨提示", 15)
    heading = text.styled("温馨提示：", heading_font, (255, 255, 255), shadow=((0, 10, 40, 200), 1, 1, 0.5))
    heading.draw_at(image, 41, 11)
    _shadowed(image, emblem(60), 132, 70, blur=2.5, alpha=110)
    question_font = _fit_font("sans-bold", "您真的打算退出", 15)
    question = text.styled("您真的打算退出Tarnwick音乐客户端？", question_font, (255, 255, 255),
                           shadow=((40, 20, 80, 200), 1, 1, 0.5))
    question.draw_at(image, round((EXIT_SIZE[0] - question.width) / 2), 151)
    return Scene(image)


def exit_panel(cross=glyphs.BLACK):
    scene = _exit_base()
    cx, cy = EXIT_CLOSE_CENTRE
    paste(scene.image, glyphs.close_disc(cx, cy, cross, scene.image.size), 0, 0)
    return scene


# --- Update header --------------------------------------------------------

UPDATE_SIZE = (566, 40)
UPDATE_CLOSE_CENTRE = (545.0, 19.5)
UPDATE_BLUE = (0, 0, 254)


def _update_base():
    image = Image.new("RGB", UPDATE_SIZE, UPDATE_BLUE)
    paste(image, emblem(28, GREEN_TILE, ORANGE_SWIRL, radius=0.2), 9, 6)
    font = _fit_font("serif-bold", "乐团MV全集", 18)
    title = text.styled("Velmora乐团MV全集Tarnwick影音客户端在线更新>>", font, (255, 150, 30),
                        shadow=((0, 0, 90, 200), 1, 1, 0.4))
    title = title if title.width <= 470 else title.scaled(470, title.height)
    title.draw_at(image, 51, round((UPDATE_SIZE[1] - title.height) / 2))
    return Scene(image)


def update_header(cross=glyphs.BLACK):
    scene = _update_base()
    cx, cy = UPDATE_CLOSE_CENTRE
    paste(scene.image, glyphs.close_disc(cx, cy, cross, scene.image.size), 0, 0)
    return scene

"""The two icons as ICO files."""

from . import icon_art
from .bitmap_file import dib, ico_bytes


def app_icon():
    """The portrait at 32 and 16 pixels (24 bits, corners cut by the AND
    mask) and at 48 pixels (32 bits, corners cut by alpha), in that order."""
    images = []
    for size, cut in ((32, 3), (16, 1)):
        rgb, transparent = icon_art.portrait_cut(size, cut)
        images.append((size, size, 24, dib(size, size, 24, rgb, transparent)))
    pixels, transparent = icon_art.portrait_alpha(48)
    images.append((48, 48, 32, dib(48, 48, 32, pixels, transparent)))
    return ico_bytes(images)


def stored_window_icon():
    """The emblem at 128, 48, 32 and 16 pixels, 32 bits with alpha."""
    images = []
    for size in (128, 48, 32, 16):
        pixels, transparent = icon_art.emblem_alpha(size)
        images.append((size, size, 32, dib(size, size, 32, pixels, transparent)))
    return ico_bytes(images)

"""Mouse pointers: the built-in .cur files decoded by hand, and the pointer
the X server shows now, read back with XFixes."""

import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets"))
import readers  # noqa: E402  (tests/assets/readers.py)

# pixels: {(x, y): 0xAARRGGBB}, every pixel of the image; hot_spot: (x, y).
Pointer = collections.namedtuple("Pointer", "width height hot_spot pixels")


def read_pointer(asset):
    """A built-in pointer file's first image: opaque pixels in their colour,
    those its AND mask marks fully transparent."""
    data = readers.asset(asset)
    _, _, entries = readers.directory(data)
    _, _, _, _, hot_x, hot_y, length, offset = entries[0]
    dib = readers.Dib(data, offset, length)
    pixels = {}
    for y in range(dib.height):
        for x in range(dib.width):
            if dib.transparent(x, y):
                pixels[(x, y)] = 0
            else:
                r, g, b = dib.colour(x, y)[:3]
                pixels[(x, y)] = 0xFF000000 | (r << 16) | (g << 8) | b
    return Pointer(dib.width, dib.height, (hot_x, hot_y), pixels)


def scaled(pointer, factor):
    """The pointer as drawn at a whole device pixel ratio: each pixel a
    factor x factor block, the hot spot at its block's top-left corner."""
    pixels = {(x, y): pointer.pixels[(x // factor, y // factor)]
              for y in range(pointer.height * factor) for x in range(pointer.width * factor)}
    hot_x, hot_y = pointer.hot_spot
    return Pointer(pointer.width * factor, pointer.height * factor, (hot_x * factor, hot_y * factor), pixels)


def shown_pointer(x_display):
    """The pointer the X server shows now (XFixesGetCursorImage): its size,
    hot spot and pixels (premultiplied ARGB, as the server keeps them)."""
    x_display.xfixes_query_version()
    image = x_display.xfixes_get_cursor_image(x_display.screen().root)
    pixels = {(i % image.width, i // image.width): value for i, value in enumerate(image.cursor_image)}
    return Pointer(image.width, image.height, (image.xhot, image.yhot), pixels)


def rgb(argb):
    return (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF

"""The five pointers as CUR files."""

from . import pointer_art
from .bitmap_file import cur_bytes, dib

SIZE = pointer_art.SIZE


def _palette_file(pixel_map, hotspot):
    """8 bits per pixel: black is entry 0 (also what masked pixels hold),
    then the other colours in the order they first appear."""
    rows = pixel_map.rows()
    palette = [(0, 0, 0)]
    for c in rows:
        if c is not None and c not in palette:
            palette.append(c)
    indices = [palette.index(c) if c is not None else 0 for c in rows]
    transparent = [c is None for c in rows]
    return cur_bytes(SIZE, SIZE, hotspot, dib(SIZE, SIZE, 8, indices, transparent, palette))


def _true_colour_file(pixel_map, hotspot):
    rows = pixel_map.rows()
    pixels = [c if c is not None else (0, 0, 0) for c in rows]
    transparent = [c is None for c in rows]
    return cur_bytes(SIZE, SIZE, hotspot, dib(SIZE, SIZE, 24, pixels, transparent))


def pale_arrow_pointer():
    return _palette_file(pointer_art.pale_arrow(), (6, 2))


def orange_arrow_pointer():
    return _true_colour_file(pointer_art.orange_arrow(), (0, 0))


def close_badge_pointer():
    return _true_colour_file(pointer_art.close_badge(), (0, 0))


def minimize_badge_pointer():
    return _true_colour_file(pointer_art.minimize_badge(), (0, 0))


def cancel_badge_pointer():
    return _true_colour_file(pointer_art.cancel_badge(), (0, 0))

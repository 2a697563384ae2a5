"""ICO and CUR files made of uncompressed bitmaps with 1-bit AND masks.

Each image is a 40-byte bitmap-info header (height doubled for the mask),
an optional palette, the colour rows bottom-up, then the mask rows. A set
mask bit lets the screen show through; those pixels are written black so
that nothing is inverted.
"""

import struct


def _mask_rows(width, height, transparent):
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            if transparent[y * width + x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def _colour_rows(width, height, bpp, pixels):
    stride = ((width * bpp + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(height)):
        row = bytearray()
        for x in range(width):
            p = pixels[y * width + x]
            if bpp == 8:
                row.append(p)
            elif bpp == 24:
                row += bytes((p[2], p[1], p[0]))
            else:
                row += bytes((p[2], p[1], p[0], p[3]))
        row += bytes(stride - len(row))
        out += row
    return bytes(out)


def dib(width, height, bpp, pixels, transparent, palette=None):
    """One icon or cursor image.

    pixels: row-major from the top; palette indices at 8 bits, (r, g, b) at
    24 bits, (r, g, b, a) at 32 bits. transparent: row-major booleans for
    the AND mask. palette: up to 256 (r, g, b) entries, padded with black.
    """
    if bpp == 8:
        pixels = [0 if t else p for p, t in zip(pixels, transparent)]
    elif bpp == 24:
        pixels = [(0, 0, 0) if t else p for p, t in zip(pixels, transparent)]
    else:
        pixels = [(0, 0, 0, 0) if t else p for p, t in zip(pixels, transparent)]
    colour = _colour_rows(width, height, bpp, pixels)
    mask = _mask_rows(width, height, transparent)
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bpp, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    table = b""
    if bpp == 8:
        entries = list(palette) + [(0, 0, 0)] * (256 - len(palette))
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in entries)
    return header + table + colour + mask


def ico_bytes(images):
    """images: list of (width, height, bpp, dib bytes) in stored order."""
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for width, height, bpp, data in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bpp, len(data), offset)
        offset += len(data)
    return out + b"".join(data for *_, data in images)


def cur_bytes(width, height, hotspot, data):
    out = struct.pack("<HHH", 0, 2, 1)
    out += struct.pack("<BBBBHHII", width, height, 0, 0, hotspot[0], hotspot[1], len(data), 22)
    return out + data

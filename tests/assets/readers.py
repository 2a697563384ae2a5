"""Plain readers for the asset tests: file headers read field by field with
struct, independent of the generator's own writers, plus a small FFT."""

import cmath
import os
import struct

ASSET_DIR = os.environ.get("MV_ASSET_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "files")


def asset(name):
    with open(os.path.join(ASSET_DIR, name), "rb") as f:
        return f.read()


def asset_path(name):
    return os.path.join(ASSET_DIR, name)


# --- WAV ------------------------------------------------------------------

def wav_header(data):
    """The 44-byte header as a dict; raises if the layout is not the minimal one."""
    riff, riff_size, wave = struct.unpack_from("<4sI4s", data, 0)
    fmt, fmt_size, tag, channels, rate, byte_rate, align, bits = struct.unpack_from("<4sIHHIIHH", data, 12)
    data_id, data_size = struct.unpack_from("<4sI", data, 36)
    return {"riff": riff, "riff_size": riff_size, "wave": wave, "fmt": fmt, "fmt_size": fmt_size,
            "tag": tag, "channels": channels, "rate": rate, "byte_rate": byte_rate, "align": align,
            "bits": bits, "data_id": data_id, "data_size": data_size}


# --- ICO and CUR ----------------------------------------------------------

def directory(data):
    """(reserved, type, [entries]); each entry is (width, height, colours,
    reserved, planes-or-hotspot-x, bpp-or-hotspot-y, size, offset)."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(count)]
    return reserved, kind, entries


def bitmap_header(data, offset):
    fields = struct.unpack_from("<IiiHHIIiiII", data, offset)
    names = ("size", "width", "height", "planes", "bpp", "compression", "image_size",
             "xppm", "yppm", "colours_used", "colours_important")
    return dict(zip(names, fields))


class Dib:
    """One uncompressed icon or cursor image, decoded by hand: its palette,
    its colour pixels (top-down) and its AND mask (True = transparent)."""

    def __init__(self, data, offset, length):
        self.header = bitmap_header(data, offset)
        self.length = length
        w, h2, bpp = self.header["width"], self.header["height"], self.header["bpp"]
        self.width, self.height, self.bpp = w, h2 // 2, bpp
        pos = offset + self.header["size"]
        self.palette = []
        if bpp <= 8:
            n = self.header["colours_used"] or (1 << bpp)
            self.palette = [tuple(data[pos + 4 * i + k] for k in (2, 1, 0)) for i in range(n)]
            pos += 4 * n
        stride = ((w * bpp + 31) // 32) * 4
        self.pixels = []
        for y in range(self.height):
            row = pos + (self.height - 1 - y) * stride
            for x in range(w):
                if bpp == 8:
                    self.pixels.append(data[row + x])
                elif bpp == 24:
                    b, g, r = data[row + 3 * x:row + 3 * x + 3]
                    self.pixels.append((r, g, b))
                else:
                    b, g, r, a = data[row + 4 * x:row + 4 * x + 4]
                    self.pixels.append((r, g, b, a))
        pos += stride * self.height
        self.colour_bytes = stride * self.height
        mask_stride = ((w + 31) // 32) * 4
        self.mask = []
        for y in range(self.height):
            row = pos + (self.height - 1 - y) * mask_stride
            for x in range(w):
                self.mask.append(bool(data[row + x // 8] & (0x80 >> (x % 8))))
        self.end = pos + mask_stride * self.height

    def colour(self, x, y):
        p = self.pixels[y * self.width + x]
        return self.palette[p] if self.bpp <= 8 else p

    def transparent(self, x, y):
        return self.mask[y * self.width + x]


# --- JPEG -----------------------------------------------------------------

def jpeg_segments(data):
    """[(marker, payload)] up to the start of scan, then ('SOS', None), ('EOI', None)."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("no SOI")
    out = []
    pos = 2
    while pos < len(data):
        if data[pos] != 0xFF:
            raise ValueError(f"marker expected at {pos}")
        marker = data[pos + 1]
        if marker == 0xDA:
            out.append((marker, None))
            break
        length = struct.unpack_from(">H", data, pos + 2)[0]
        out.append((marker, data[pos + 4:pos + 2 + length]))
        pos += 2 + length
    return out


# --- Frequencies -----------------------------------------------------------

def fft(values):
    """Radix-2 FFT of a power-of-two length list of floats."""
    n = len(values)
    if n == 1:
        return [complex(values[0])]
    even, odd = fft(values[0::2]), fft(values[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * cmath.pi * k / n) * odd[k]
        out[k] = even[k] + t
        out[k + n // 2] = even[k] - t
    return out

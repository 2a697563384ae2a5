#!/usr/bin/python3
"""Renders every built-in picture, pointer and icon on one PNG, so a person
can judge the artwork at a glance. Small items are enlarged 4x.

    /usr/bin/python3 tools/contact_sheet.py [--dir assets/files] [--out /tmp/contact-sheet.png]

The files are read back through Pillow's own decoders, as a viewer would.
"""

import argparse
import os
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ZOOM = 4
GAP = 14
BACKDROP = (236, 236, 232)
CHECK = ((200, 200, 204), (226, 226, 230))
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

LARGE = ["TitleBannerImage", "FooterImage", "AboutPanelImage", "ExitPanelImage", "UpdateHeaderImage"]
BUTTONS = ["MinimizeButtonImages", "MainCloseButtonImages", "AboutCloseButtonImages",
           "ExitCloseButtonImages", "UpdateCloseButtonImages", "OkButtonImages", "CancelButtonImages"]
POINTERS = ["PaleArrowPointer", "OrangeArrowPointer", "CloseBadgePointer", "MinimizeBadgePointer",
            "CancelBadgePointer"]
ICONS = ["AppIcon", "StoredWindowIcon"]


def checkerboard(size, cell=8):
    board = Image.new("RGB", size, CHECK[0])
    draw = ImageDraw.Draw(board)
    for y in range(0, size[1], cell):
        for x in range(0, size[0], cell):
            if (x // cell + y // cell) % 2:
                draw.rectangle([x, y, x + cell - 1, y + cell - 1], fill=CHECK[1])
    return board


def cursor_image(path):
    """The pointer as RGBA, its AND mask applied as transparency."""
    data = open(path, "rb").read()
    colour = Image.open(path).convert("RGB")
    width, height = colour.size
    bpp = struct.unpack_from("<H", data, 22 + 14)[0]
    palette = 4 * 256 if bpp == 8 else 0
    mask_at = 22 + 40 + palette + width * height * bpp // 8
    stride = ((width + 31) // 32) * 4
    out = colour.convert("RGBA")
    for y in range(height):
        row = data[mask_at + (height - 1 - y) * stride:]
        for x in range(width):
            if row[x // 8] & (0x80 >> (x % 8)):
                out.putpixel((x, y), (0, 0, 0, 0))
    return out


def icon_images(path):
    """Every image of an ICO file, in stored order, as RGBA (Pillow sorts
    its own list by size, so the order comes from the file's directory)."""
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    icon = Image.open(path)
    images = []
    for i in range(count):
        width, _, _, _, _, bpp = struct.unpack_from("<BBBBHH", data, 6 + 16 * i)
        size = width or 256
        images.append(icon.ico.getimage((size, size), bpp).convert("RGBA"))
    return images


def on_checks(image):
    board = checkerboard(image.size)
    board.paste(image, (0, 0), image)
    return board


def enlarge(image):
    return image.resize((image.width * ZOOM, image.height * ZOOM), Image.NEAREST)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(HERE, "..", "assets", "files"))
    parser.add_argument("--out", default="/tmp/contact-sheet.png")
    args = parser.parse_args()
    font = ImageFont.truetype(LABEL_FONT, 13)

    tiles = []   # rows of (label, image)
    for name in LARGE:
        tiles.append([(name, Image.open(os.path.join(args.dir, name + ".jpg")).convert("RGB"))])
    row = []
    for name in BUTTONS:
        for state in ("normal", "second"):
            im = Image.open(os.path.join(args.dir, f"{name}.{state}.jpg")).convert("RGB")
            row.append((f"{name.replace('ButtonImages', '')}.{state}", enlarge(im)))
        if len(row) >= 6:
            tiles.append(row)
            row = []
    if row:
        tiles.append(row)
    tiles.append([(name.replace("Pointer", ""), enlarge(on_checks(cursor_image(os.path.join(args.dir, name + ".cur")))))
                  for name in POINTERS])
    for name in ICONS:
        tiles.append([(f"{name} {im.width}", enlarge(on_checks(im)))
                      for im in icon_images(os.path.join(args.dir, name + ".ico"))])

    def span(label, im):
        return max(im.width, int(font.getlength(label)) + 4)

    width = max(sum(span(label, im) + GAP for label, im in r) for r in tiles) + GAP
    height = sum(max(im.height for _, im in r) + 20 + GAP for r in tiles) + GAP
    sheet = Image.new("RGB", (width, height), BACKDROP)
    draw = ImageDraw.Draw(sheet)
    y = GAP
    for r in tiles:
        x = GAP
        for label, im in r:
            draw.text((x, y), label, fill=(40, 40, 40), font=font)
            sheet.paste(im, (x, y + 18))
            x += span(label, im) + GAP
        y += max(im.height for _, im in r) + 20 + GAP
    sheet.save(args.out)
    print(f"wrote {args.out} ({width} x {height})")


if __name__ == "__main__":
    main()

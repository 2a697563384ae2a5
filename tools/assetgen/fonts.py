"""The Debian fonts the painted texts use, and a cached loader."""

import functools
import os

from PIL import ImageFont

# Noto CJK collections hold one face per region; index 2 is Simplified Chinese.
_SIMPLIFIED = 2
_NOTO = "/usr/share/fonts/opentype/noto/"

_FACES = {
    # Heavy sans for the banner name, the About title and the button labels.
    "sans-bold": (_NOTO + "NotoSansCJK-Bold.ttc", _SIMPLIFIED),
    # Plain sans for the small lines of text.
    "sans": (_NOTO + "NotoSansCJK-Regular.ttc", _SIMPLIFIED),
    # Serif for the update header's title.
    "serif-bold": (_NOTO + "NotoSerifCJK-Bold.ttc", _SIMPLIFIED),
}


@functools.lru_cache(maxsize=None)
def font(face, size):
    """The named face at a pixel size.

    No fallback face: another font would give other bytes, and the committed
    files must be what this generator makes.
    """
    path, index = _FACES[face]
    if not os.path.exists(path):
        raise SystemExit(f"{path} is missing: install Debian's fonts-noto-cjk")
    return ImageFont.truetype(path, size, index=index)

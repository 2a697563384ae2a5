"""Baseline JPEG bytes: three components, no chroma subsampling, nothing but
the JFIF header in front of the image data."""

import io

QUALITY = 96


def jpeg_bytes(image):
    buf = io.BytesIO()
    # subsampling=0 keeps full-resolution colour (4:4:4); no exif, icc_profile
    # or comment is passed, so Pillow writes only the JFIF APP0 marker.
    image.convert("RGB").save(buf, "JPEG", quality=QUALITY, subsampling=0,
                              optimize=False, progressive=False)
    return buf.getvalue()

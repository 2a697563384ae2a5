// The layout that .ico and .cur files share, and the AND masks of their
// bitmaps. A file is a 6-byte directory (reserved 0, type, image count), one
// 16-byte entry per image, then the images: bitmaps (a 40-byte header, the
// palette where there is one, the colour rows, a 1-bit AND mask) or PNG
// files. Qt's ICO reader decodes the pixels but ignores the AND mask of 24-bit
// bitmaps and the colours of 32-bit ones without alpha; ApplyAndMask gives the
// decoded image the transparency the file means.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/host.h"

namespace mv {

// The type word of the directory.
enum class IconFileType : std::uint16_t { Icon = 1, Cursor = 2 };

struct IconDirectoryEntry {
    int width = 0;    // the entry stores 256 as 0
    int height = 0;
    // Bytes 4 to 7 of the entry: the colour planes and bits per pixel of an
    // icon image, the hot spot of a cursor image.
    std::uint16_t planesOrHotSpotX = 0;
    std::uint16_t bitCountOrHotSpotY = 0;
    Bytes image;      // the entry's bitmap (or PNG), inside the file
};

// How many images the directory lists; 0 for a file that is not of that
// type: shorter than the directory, reserved word not 0, another type word.
std::size_t IconImageCount(Bytes file, IconFileType type);

// The entry of image `index`. Nothing when the file is not of that type, the
// index is not below the count, the entry is cut off, or its image is empty
// or does not lie inside the file.
std::optional<IconDirectoryEntry> ReadIconEntry(Bytes file, IconFileType type, std::size_t index);

// Makes `decoded`, what Qt's ICO reader made of the entry's `bitmap`, as the
// file means it: the pixels the AND mask marks become transparent, the others
// keep their colour and are opaque. A 32-bit bitmap with alpha keeps its
// alpha and is left as decoded; one whose alpha bytes are all 0 carries no
// alpha, so its colours come from the file and its mask decides. PNG images,
// bitmaps this cannot lay out and images of another size are left alone.
void ApplyAndMask(QImage& decoded, Bytes bitmap);

}  // namespace mv

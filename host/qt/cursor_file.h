// Mouse pointers from the bytes of a .cur file. Qt's reader decodes the
// pixels of a .cur but drops its hot spot, and ignores the AND mask of
// 24-bit images; both are taken from the file here, with the directory
// reading and the mask that icons share (icon_directory.h).
#pragma once

#include <cstdint>
#include <optional>

#include <QCursor>

#include "host/host.h"

namespace mv {

struct CursorHotSpot {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend constexpr bool operator==(CursorHotSpot, CursorHotSpot) = default;
};

// The hot spot of a cursor file's first image. Nothing for a file that is not
// a cursor: a directory with reserved word not 0, type not 2 or no image, an
// entry whose image lies outside the file, or a hot spot outside the image.
std::optional<CursorHotSpot> ReadCursorHotSpot(Bytes cur);

// The cursor of a .cur file's first image, with the file's hot spot. Pixels
// that the image's AND mask marks are transparent. Each call builds its
// cursor from a new pixmap: the X11 cursor cache keys on the pixmap and would
// hand back an earlier cursor's hot spot for one it has seen. An invalid file
// gives the default arrow.
//
// On a screen of device pixel ratio r the pointer is drawn r times the file's
// size, so it keeps its size beside the windows, and the hot spot moves with
// it: a file pixel becomes a block of r x r, the hot spot the block's top-left
// corner, where the tip's own pixel now begins. Qt's X11 plugin takes the
// pixmap's device pixels and the hot spot as they are, in device pixels,
// whatever ratio the pixmap claims; the pixmap claims r all the same, for the
// plugins that read it.
QCursor MakeCursor(Bytes cur, qreal devicePixelRatio = 1.0);

// Where the hot spot of a file's pixel lands at a device pixel ratio.
QPoint ScaledHotSpot(CursorHotSpot hotSpot, qreal devicePixelRatio);

}  // namespace mv

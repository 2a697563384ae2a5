// Mouse pointers from the bytes of a .cur file. Qt's reader decodes the
// pixels of a .cur but drops its hot spot, and ignores the AND mask of
// 24-bit images; both are taken from the file here.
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
QCursor MakeCursor(Bytes cur);

}  // namespace mv

#include "host/qt/cursor_file.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include "host/qt/icon_directory.h"

namespace mv {
namespace {

// The first image of a cursor file.
struct CursorEntry {
    CursorHotSpot hotSpot;
    Bytes image;      // the entry's bitmap (or PNG), inside the file
};

std::optional<CursorEntry> ReadFirstEntry(Bytes cur) {
    const std::optional<IconDirectoryEntry> entry = ReadIconEntry(cur, IconFileType::Cursor, 0);
    if (!entry) return std::nullopt;
    const CursorHotSpot hotSpot{entry->planesOrHotSpotX, entry->bitCountOrHotSpotY};
    if (hotSpot.x >= entry->width || hotSpot.y >= entry->height) return std::nullopt;
    return CursorEntry{hotSpot, entry->image};
}

}  // namespace

std::optional<CursorHotSpot> ReadCursorHotSpot(Bytes cur) {
    const std::optional<CursorEntry> entry = ReadFirstEntry(cur);
    if (!entry) return std::nullopt;
    return entry->hotSpot;
}

QPoint ScaledHotSpot(CursorHotSpot hotSpot, qreal devicePixelRatio) {
    return {static_cast<int>(hotSpot.x * devicePixelRatio), static_cast<int>(hotSpot.y * devicePixelRatio)};
}

QCursor MakeCursor(Bytes cur, qreal devicePixelRatio) {
    const std::optional<CursorEntry> entry = ReadFirstEntry(cur);
    if (!entry) return QCursor(Qt::ArrowCursor);
    // Qt decodes the first image of the file, the one the entry describes.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(cur.data()),
                                                    static_cast<qsizetype>(cur.size()));
    QImage image = QImage::fromData(data, "ICO");
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    ApplyAndMask(image, entry->image);
    if (entry->hotSpot.x >= image.width() || entry->hotSpot.y >= image.height()) return QCursor(Qt::ArrowCursor);
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (ratio != 1.0) {
        const QSize size(qRound(image.width() * ratio), qRound(image.height() * ratio));
        // Whole ratios copy each pixel into a block, so the outline stays as
        // sharp as drawn; others blend.
        const bool whole = ratio == static_cast<int>(ratio);
        image = image.scaled(size, Qt::IgnoreAspectRatio, whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
    // A new pixmap every time, never one from a cache: see the header.
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    const QPoint hotSpot = ScaledHotSpot(entry->hotSpot, ratio);
    return QCursor(pixmap, hotSpot.x(), hotSpot.y());
}

}  // namespace mv

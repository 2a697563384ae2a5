#include "host/qt/cursor_file.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>

#include <cstddef>

namespace mv {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::uint16_t kTypeCursor = 2;
constexpr std::size_t kBitmapInfoSize = 40;
constexpr std::uint32_t kCompressionNone = 0;

std::uint16_t ReadU16(Bytes b, std::size_t offset) {
    return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

std::uint32_t ReadU32(Bytes b, std::size_t offset) {
    return static_cast<std::uint32_t>(ReadU16(b, offset)) | (static_cast<std::uint32_t>(ReadU16(b, offset + 2)) << 16);
}

// The first directory entry of a cursor file.
struct CursorEntry {
    int width = 0;    // the entry stores 256 as 0
    int height = 0;
    CursorHotSpot hotSpot;
    Bytes image;      // the entry's bitmap (or PNG), inside the file
};

std::optional<CursorEntry> ReadFirstEntry(Bytes cur) {
    if (cur.size() < kDirectorySize + kEntrySize) return std::nullopt;
    if (ReadU16(cur, 0) != 0 || ReadU16(cur, 2) != kTypeCursor || ReadU16(cur, 4) == 0) return std::nullopt;
    const std::size_t e = kDirectorySize;
    CursorEntry entry;
    entry.width = cur[e] == 0 ? 256 : cur[e];
    entry.height = cur[e + 1] == 0 ? 256 : cur[e + 1];
    entry.hotSpot = {ReadU16(cur, e + 4), ReadU16(cur, e + 6)};
    const std::size_t size = ReadU32(cur, e + 8);
    const std::size_t offset = ReadU32(cur, e + 12);
    if (size == 0 || offset > cur.size() || size > cur.size() - offset) return std::nullopt;
    if (entry.hotSpot.x >= entry.width || entry.hotSpot.y >= entry.height) return std::nullopt;
    entry.image = cur.subspan(offset, size);
    return entry;
}

// Where the 1-bit AND mask of an uncompressed bitmap lies: after the header,
// the palette and the colour rows. Nothing for PNG images and for bitmaps it
// cannot lay out; those keep whatever transparency Qt decoded.
struct AndMask {
    Bytes bits;       // rows bottom-up, each padded to 32 bits, 1 = transparent
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

std::optional<AndMask> LocateAndMask(Bytes image) {
    if (image.size() < kBitmapInfoSize) return std::nullopt;
    const std::size_t headerSize = ReadU32(image, 0);
    const auto width = static_cast<std::int32_t>(ReadU32(image, 4));
    const auto doubledHeight = static_cast<std::int32_t>(ReadU32(image, 8));
    const std::uint16_t bitCount = ReadU16(image, 14);
    const std::uint32_t compression = ReadU32(image, 16);
    const std::uint32_t coloursUsed = ReadU32(image, 32);
    if (headerSize < kBitmapInfoSize || headerSize > image.size()) return std::nullopt;
    if (width <= 0 || width > 256 || doubledHeight <= 0 || doubledHeight > 512) return std::nullopt;
    if (compression != kCompressionNone) return std::nullopt;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return std::nullopt;
    if (coloursUsed > 256) return std::nullopt;

    const int height = doubledHeight / 2;
    const std::size_t paletteEntries = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? (1u << bitCount) : 0u);
    const std::size_t colourStride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t maskOffset = headerSize + paletteEntries * 4 + colourStride * static_cast<std::size_t>(height);
    const std::size_t maskSize = maskStride * static_cast<std::size_t>(height);
    if (maskOffset > image.size() || maskSize > image.size() - maskOffset) return std::nullopt;
    return AndMask{image.subspan(maskOffset, maskSize), width, height, maskStride};
}

void ApplyAndMask(QImage& image, const AndMask& mask) {
    if (image.width() != mask.width || image.height() != mask.height) return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mask.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(mask.height - 1 - y) * mask.stride;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < mask.width; ++x) {
            const std::uint8_t byte = mask.bits[row + static_cast<std::size_t>(x) / 8];
            if (byte & (0x80u >> (x % 8))) pixels[x] = qRgba(0, 0, 0, 0);
        }
    }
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
    if (const std::optional<AndMask> mask = LocateAndMask(entry->image)) ApplyAndMask(image, *mask);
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

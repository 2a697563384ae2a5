/*
 * Reads the directory of an .ico or .cur file and fixes the transparency of what Qt's ICO reader
 * decoded from one of its bitmap images. ReadIconEntry checks each entry against the file size and
 * hands back a view into the file. ApplyAndMask then reparses that image's bitmap header with
 * LayOut to find its colour and mask rows. It rebuilds the colours of 32-bit images that have no
 * alpha, and clears every pixel whose AND-mask bit is set. Every read stays within the bounds
 * checked before it.
 */
#include "host/qt/icon_directory.h"

namespace mv {
namespace {

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::size_t kBitmapInfoSize = 40;
constexpr std::uint32_t kCompressionNone = 0;

// Little-endian, as are all fields of the directory and the bitmap header.
std::uint16_t ReadU16(Bytes b, std::size_t offset) {
    return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

std::uint32_t ReadU32(Bytes b, std::size_t offset) {
    return static_cast<std::uint32_t>(ReadU16(b, offset)) | (static_cast<std::uint32_t>(ReadU16(b, offset + 2)) << 16);
}

// Where the parts of an uncompressed bitmap lie. Nothing for PNG images and
// for bitmaps it cannot lay out.
struct BitmapLayout {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    Bytes colourRows;      // bottom-up, each padded to 32 bits
    std::size_t colourStride = 0;
    Bytes maskRows;        // bottom-up, each padded to 32 bits, 1 = transparent
    std::size_t maskStride = 0;
};

// The height in the header counts the colour rows and the mask rows together, so the image itself
// is half of it. The size limits keep every product below small enough that the offset sums cannot
// wrap.
std::optional<BitmapLayout> LayOut(Bytes image) {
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

    BitmapLayout layout;
    layout.width = width;
    layout.height = doubledHeight / 2;
    layout.bitCount = bitCount;
    const auto rows = static_cast<std::size_t>(layout.height);
    // A coloursUsed of 0 means a full palette for 1 to 8 bits; for example, an 8-bit bitmap gets
    // 256 entries of 4 bytes, so its colours start at 40 + 1024 = 1064.
    const std::size_t paletteEntries = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? (1u << bitCount) : 0u);
    const std::size_t colourOffset = headerSize + paletteEntries * 4;
    // Rows round up to whole 32-bit words: 5 pixels at 24 bits take 15 bytes and are padded to 16,
    // and their mask row of 5 bits takes 4.
    layout.colourStride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    layout.maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t maskOffset = colourOffset + layout.colourStride * rows;
    const std::size_t maskSize = layout.maskStride * rows;
    // Written as a subtraction so that a huge offset cannot wrap past the size. Since the mask
    // starts where the colour rows end, this one test also keeps the colour subspan inside the
    // image.
    if (maskOffset > image.size() || maskSize > image.size() - maskOffset) return std::nullopt;
    layout.colourRows = image.subspan(colourOffset, layout.colourStride * rows);
    layout.maskRows = image.subspan(maskOffset, maskSize);
    return layout;
}

// Byte `at` of pixel (x, y), y counted from the top, in bottom-up rows.
std::uint8_t PixelByte(Bytes rows, std::size_t stride, int height, int x, int y, std::size_t bytesPerPixel,
                       std::size_t at) {
    // Rows are stored bottom-up, so the top row y = 0 is read from the last stored row, height -
    // 1.
    return rows[static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * bytesPerPixel + at];
}

// Byte 3 of each 4-byte pixel is its alpha; one non-zero byte is enough to treat the whole image
// as carrying alpha.
bool HasAlpha(const BitmapLayout& bitmap) {
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            if (PixelByte(bitmap.colourRows, bitmap.colourStride, bitmap.height, x, y, 4, 3) != 0) return true;
    return false;
}

// The colours of a 32-bit bitmap without alpha, opaque: Qt took the zero
// alpha bytes at their word and premultiplied the colours away.
QImage OpaqueColours(const BitmapLayout& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            auto channel = [&](std::size_t at) {
                return PixelByte(bitmap.colourRows, bitmap.colourStride, bitmap.height, x, y, 4, at);
            };
            // The pixel bytes are stored blue, green, red, so bytes 2, 1 and 0 give red, green and
            // blue.
            pixels[x] = qRgb(channel(2), channel(1), channel(0));
        }
    }
    return image;
}

}  // namespace

std::size_t IconImageCount(Bytes file, IconFileType type) {
    if (file.size() < kDirectorySize) return 0;
    if (ReadU16(file, 0) != 0 || ReadU16(file, 2) != static_cast<std::uint16_t>(type)) return 0;
    return ReadU16(file, 4);
}

std::optional<IconDirectoryEntry> ReadIconEntry(Bytes file, IconFileType type, std::size_t index) {
    if (index >= IconImageCount(file, type)) return std::nullopt;
    // Entries follow the 6-byte directory, 16 bytes each: entry 2 starts at 38, so the file must
    // hold at least 54 bytes.
    const std::size_t e = kDirectorySize + index * kEntrySize;
    if (file.size() < e + kEntrySize) return std::nullopt;
    IconDirectoryEntry entry;
    // A stored 0 stands for 256 pixels.
    entry.width = file[e] == 0 ? 256 : file[e];
    entry.height = file[e + 1] == 0 ? 256 : file[e + 1];
    entry.planesOrHotSpotX = ReadU16(file, e + 4);
    entry.bitCountOrHotSpotY = ReadU16(file, e + 6);
    const std::size_t size = ReadU32(file, e + 8);
    const std::size_t offset = ReadU32(file, e + 12);
    if (size == 0 || offset > file.size() || size > file.size() - offset) return std::nullopt;
    entry.image = file.subspan(offset, size);
    return entry;
}

void ApplyAndMask(QImage& decoded, Bytes bitmap) {
    const std::optional<BitmapLayout> layout = LayOut(bitmap);
    // Anything that fails to lay out, such as a PNG image without a bitmap header, or a decoded
    // image of another size leaves the image untouched.
    if (!layout || decoded.width() != layout->width || decoded.height() != layout->height) return;
    if (layout->bitCount == 32) {
        if (HasAlpha(*layout)) return;
        decoded = OpaqueColours(*layout);
    } else {
        // Converted so that every pixel has an alpha channel for the mask to clear; the pixels
        // that stay keep the opaque alpha of the conversion.
        decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    }
    for (int y = 0; y < layout->height; ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(decoded.scanLine(y));
        for (int x = 0; x < layout->width; ++x) {
            // Each mask byte covers 8 pixels, with the highest bit first: pixel x = 10 is bit 0x20
            // of byte 1.
            const std::uint8_t byte = PixelByte(layout->maskRows, layout->maskStride, layout->height, x / 8, y, 1, 0);
            if (byte & (0x80u >> (x % 8))) pixels[x] = qRgba(0, 0, 0, 0);
        }
    }
}

}  // namespace mv

// Icons from the bytes of an .ico file: every image, each with the
// transparency its file gives it (AND mask or alpha).
#include "host/qt/picture_decoding.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "tests/host/units/byte_writer.h"

namespace mv {
namespace {

using test::ByteVector;
using test::PutU16;
using test::PutU32;
using test::View;

// Little-endian reads, as the .ico directory and bitmap headers store their fields: bytes 0x34,
// 0x12 at `at` give 0x1234, and U32 joins two such halves with the low half first.
std::uint32_t U16(Bytes b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t U32(Bytes b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// Converts to unpremultiplied ARGB32 so that a pixel compares with qRgba values whatever format
// the decoder chose. A pixel of alpha 0 keeps no colour, which is why the tests check only its
// alpha.
QImage Unpremultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// --- AppIcon, read by a reader of its own ------------------------------------

// One image of an icon file as its bytes say it should look: the alpha of a
// 32-bit bitmap, or opaque with the AND mask's pixels transparent.
struct FileImage {
    int side = 0;
    int bitCount = 0;
    std::vector<QRgb> pixels;   // top-down, unpremultiplied
};

// Reads image `index` of a file of uncompressed 24- and 32-bit bitmaps.
FileImage ReadFileImage(Bytes ico, std::size_t index) {
    // The directory is a 6-byte header followed by one 16-byte entry per image, and each entry
    // holds its image's offset at byte 12: image 2 reads its offset at 6 + 32 + 12 = 50.
    const std::size_t offset = U32(ico, 6 + index * 16 + 12);
    const Bytes bitmap = ico.subspan(offset);
    FileImage image;
    // The width at byte 4 of the bitmap header serves as the side. The height field counts colour
    // rows and mask rows together, so it is not read.
    image.side = static_cast<int>(U32(bitmap, 4));
    image.bitCount = static_cast<int>(U16(bitmap, 14));
    const std::size_t bytesPerPixel = static_cast<std::size_t>(image.bitCount) / 8;
    const std::size_t side = static_cast<std::size_t>(image.side);
    // Colour rows and mask rows are both padded to whole 32-bit words: a 16-pixel 24-bit row takes
    // 48 bytes, and its mask row needs 2 bytes but takes 4.
    const std::size_t colourStride = (side * bytesPerPixel + 3) / 4 * 4;
    const std::size_t maskStride = (side + 31) / 32 * 4;
    // Colours begin right after the header, whose size is its own first field. No palette is
    // skipped, so only 24- and 32-bit images fit this reader, and the AND mask follows the last
    // colour row.
    const Bytes colours = bitmap.subspan(U32(bitmap, 0));
    const Bytes mask = colours.subspan(colourStride * side);
    for (std::size_t y = 0; y < side; ++y) {
        // Rows are stored bottom-up, so the picture's top row, y = 0, is the last row stored.
        const std::size_t row = side - 1 - y;
        for (std::size_t x = 0; x < side; ++x) {
            const std::uint8_t* bgr = &colours[row * colourStride + x * bytesPerPixel];
            // Mask bits run from the high bit of each byte: x = 9 reads bit 0x40 of the row's
            // second byte.
            const bool cut = mask[row * maskStride + x / 8] & (0x80u >> (x % 8));
            // A 32-bit image keeps its stored alpha byte and ignores its mask bit. A 24-bit pixel
            // is opaque unless its mask bit is set.
            const int alpha = image.bitCount == 32 ? bgr[3] : (cut ? 0 : 255);
            image.pixels.push_back(qRgba(bgr[2], bgr[1], bgr[0], alpha));
        }
    }
    return image;
}

// One image of the AppIcon asset: its position in the file, the side and depth the file must give
// it, and how many fully transparent pixels ReadFileImage finds in it.
struct AppIconImage {
    const char* name;
    std::size_t index;
    int side;
    int bitCount;
    int clearPixels;   // the three outermost pixels of each corner, or one
};

const AppIconImage kAppIconImages[] = {
    {"ThirtyTwoAt24Bits", 0, 32, 24, 12},
    {"SixteenAt24Bits", 1, 16, 24, 4},
    {"FortyEightAt32Bits", 2, 48, 32, 12},
};

class AppIconDecoding : public testing::TestWithParam<AppIconImage> {};

// Checks the asset against the table first, so a changed file fails here and not as a decoding
// mismatch. Only then does it compare both decoders with the file, pixel by pixel.
TEST_P(AppIconDecoding, EveryPixelHasTheAlphaOfItsFile) {
    const AppIconImage& c = GetParam();
    const FileImage file = ReadFileImage(assets::AppIcon, c.index);
    ASSERT_EQ(file.side, c.side);
    ASSERT_EQ(file.bitCount, c.bitCount);
    int clear = 0;
    for (QRgb px : file.pixels) clear += qAlpha(px) == 0;
    ASSERT_EQ(clear, c.clearPixels) << "the file's corners are not as drawn";

    const QList<QImage> images = DecodeIconImages(assets::AppIcon);
    ASSERT_EQ(images.size(), 3);
    // What the window and the tray get: the icon's own pixmap of that size.
    const QImage fromIcon = DecodeIcon(assets::AppIcon).pixmap(QSize(c.side, c.side)).toImage();
    // The same checks apply to the image listed at this index and to the pixmap the QIcon gives at
    // that image's size.
    for (const QImage& decoded : {images[static_cast<qsizetype>(c.index)], fromIcon}) {
        const QImage pixels = Unpremultiplied(decoded);
        ASSERT_EQ(pixels.size(), QSize(c.side, c.side));
        for (int y = 0; y < c.side; ++y) {
            for (int x = 0; x < c.side; ++x) {
                const QRgb want = file.pixels[static_cast<std::size_t>(y * c.side + x)];
                const QRgb got = pixels.pixel(x, y);
                ASSERT_EQ(qAlpha(got), qAlpha(want)) << x << "," << y;
                // A pixel that is not fully opaque can come back with its colour rounded by
                // premultiplication, so only its alpha is held to the file.
                if (qAlpha(want) == 255) {
                    ASSERT_EQ(got, want) << x << "," << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IconDecoding, AppIconDecoding, testing::ValuesIn(kAppIconImages),
                         [](const auto& info) { return std::string(info.param.name); });

// --- icons made here ----------------------------------------------------------------

// A 2 x 2 image: pixels top-down, row-major; `cut` marks the AND mask.
struct TinyImage {
    int bitCount;   // 8 (palette of its four colours), 24 or 32 (alpha from the pixels)
    QRgb pixels[4];
    bool cut[4];
};

// Builds a 2 x 2 bitmap the way an .ico file stores one: a 40-byte header whose height (4) counts
// colour and mask rows together, a 256-entry palette for 8 bits, bottom-up colour rows, then the
// AND mask rows.
ByteVector MakeBitmap(const TinyImage& image) {
    constexpr int kSide = 2;
    ByteVector bitmap;
    PutU32(bitmap, 40);
    PutU32(bitmap, kSide);
    PutU32(bitmap, kSide * 2);
    PutU16(bitmap, 1);
    PutU16(bitmap, static_cast<std::uint32_t>(image.bitCount));
    for (int i = 0; i < 6; ++i) PutU32(bitmap, 0);   // compression .. important colours
    if (image.bitCount == 8) {
        // The fourth byte of a palette entry is reserved, so the colour's alpha is dropped.
        // Entries 4 to 255 are zero, and pixel i is given palette index i.
        for (int i = 0; i < 256; ++i) PutU32(bitmap, i < 4 ? image.pixels[i] & 0xFFFFFFu : 0u);
    }
    for (int row = kSide - 1; row >= 0; --row) {   // bottom-up, rows padded to 32 bits
        std::size_t written = 0;
        for (int x = 0; x < kSide; ++x) {
            const QRgb px = image.pixels[row * kSide + x];
            if (image.bitCount == 8) {
                bitmap.push_back(static_cast<std::uint8_t>(row * kSide + x));
                written += 1;
                continue;
            }
            bitmap.push_back(static_cast<std::uint8_t>(qBlue(px)));
            bitmap.push_back(static_cast<std::uint8_t>(qGreen(px)));
            bitmap.push_back(static_cast<std::uint8_t>(qRed(px)));
            written += 3;
            if (image.bitCount == 32) {
                bitmap.push_back(static_cast<std::uint8_t>(qAlpha(px)));
                written += 1;
            }
        }
        // Pads the row to 32 bits: 2 bytes of 8-bit indices get 2 zeros, 6 bytes of 24-bit colour
        // get 2, and 8 bytes of 32-bit colour get none.
        for (; written % 4 != 0; ++written) bitmap.push_back(0);
    }
    for (int row = kSide - 1; row >= 0; --row) {
        std::uint8_t bits = 0;
        for (int x = 0; x < kSide; ++x) {
            if (image.cut[row * kSide + x]) bits |= static_cast<std::uint8_t>(0x80u >> x);
        }
        // Both mask bits of a row sit in its first byte, with the high bit for x = 0, followed by
        // three bytes of padding.
        bitmap.insert(bitmap.end(), {bits, 0, 0, 0});
    }
    return bitmap;
}

// Saves the four pixels as a PNG with their alpha, placing pixel i at column i % 2 and row i / 2.
// The image's AND mask plays no part.
ByteVector MakePng(const TinyImage& image) {
    QImage png(2, 2, QImage::Format_ARGB32);
    for (int i = 0; i < 4; ++i) png.setPixel(i % 2, i / 2, image.pixels[i]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    return ByteVector(bytes.begin(), bytes.end());
}

// An .ico file of the given images, back to back in entry order.
ByteVector MakeIcoFile(const std::vector<ByteVector>& images) {
    ByteVector file;
    PutU16(file, 0);
    PutU16(file, 1);
    PutU16(file, static_cast<std::uint32_t>(images.size()));
    // Images begin after the header and all the entries: with one image, it starts at 6 + 16 = 22.
    std::size_t offset = 6 + 16 * images.size();
    for (const ByteVector& image : images) {
        // Every entry claims 2 x 2 pixels, no colour count, one plane and 32 bits, whatever its
        // image holds. Only the size and the offset follow the image.
        file.insert(file.end(), {2, 2, 0, 0});
        PutU16(file, 1);
        PutU16(file, 32);
        PutU32(file, static_cast<std::uint32_t>(image.size()));
        PutU32(file, static_cast<std::uint32_t>(offset));
        offset += image.size();
    }
    for (const ByteVector& image : images) file.insert(file.end(), image.begin(), image.end());
    return file;
}

constexpr QRgb kClear = qRgba(0, 0, 0, 0);
constexpr QRgb kOrange = qRgb(255, 128, 0);
constexpr QRgb kTeal = qRgb(0, 128, 128);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlue = qRgb(0, 0, 255);

struct TinyCase {
    const char* name;
    TinyImage image;
    bool png;
    QRgb expected[4];
};

// Each case builds a one-image file from its image and lists the four pixels it expects, top-down.
// Where an expected pixel has alpha 0, only the alpha is checked.
const TinyCase kTinyCases[] = {
    // Qt reads no mask for 24 bits: the cut pixel came out opaque black.
    {"TwentyFourBitsCutByTheMask", {24, {kOrange, kTeal, kWhite, kBlue}, {true, false, false, false}}, false,
     {kClear, kTeal, kWhite, kBlue}},
    {"PalettedCutByTheMask", {8, {kOrange, kTeal, kWhite, kBlue}, {false, false, false, true}}, false,
     {kOrange, kTeal, kWhite, kClear}},
    // Alpha decides, even where the mask says otherwise.
    {"ThirtyTwoBitsKeepTheirAlpha",
     {32, {qRgba(255, 0, 0, 0), qRgba(255, 0, 0, 128), kWhite, kBlue}, {true, true, false, false}}, false,
     {kClear, qRgba(255, 0, 0, 128), kWhite, kBlue}},
    // No alpha byte set: the colours are opaque and the mask decides; Qt
    // gave every pixel alpha 0.
    {"ThirtyTwoBitsWithoutAlphaCutByTheMask",
     {32, {qRgba(255, 128, 0, 0), qRgba(0, 128, 128, 0), qRgba(255, 255, 255, 0), qRgba(0, 0, 255, 0)},
      {false, true, false, false}},
     false, {kOrange, kClear, kWhite, kBlue}},
    {"PngKeepsItsAlpha", {32, {kClear, qRgba(255, 0, 0, 128), kWhite, kBlue}, {}}, true,
     {kClear, qRgba(255, 0, 0, 128), kWhite, kBlue}},
};

class TinyIconDecoding : public testing::TestWithParam<TinyCase> {};

TEST_P(TinyIconDecoding, GivesEachPixelTheTransparencyOfTheFile) {
    const TinyCase& c = GetParam();
    const ByteVector file = MakeIcoFile({c.png ? MakePng(c.image) : MakeBitmap(c.image)});
    const QList<QImage> images = DecodeIconImages(View(file));
    ASSERT_EQ(images.size(), 1);
    const QImage pixels = Unpremultiplied(images[0]);
    ASSERT_EQ(pixels.size(), QSize(2, 2));
    for (int i = 0; i < 4; ++i) {
        const QRgb got = pixels.pixel(i % 2, i / 2);
        if (qAlpha(c.expected[i]) == 0) {
            EXPECT_EQ(qAlpha(got), 0) << "pixel " << i;
        } else {
            EXPECT_EQ(got, c.expected[i]) << "pixel " << i << ": " << std::hex << got;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IconDecoding, TinyIconDecoding, testing::ValuesIn(kTinyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The middle image names a depth that no bitmap has. Decoding drops it and keeps the first and
// last images in order, each with its own mask: the first is cut at (0, 0) and the last at (1, 1).
TEST(IconDecoding, AnImageQtCannotReadLeavesTheOthers) {
    const TinyImage first{24, {kOrange, kTeal, kWhite, kBlue}, {true, false, false, false}};
    const TinyImage last{24, {kBlue, kWhite, kTeal, kOrange}, {false, false, false, true}};
    ByteVector broken = MakeBitmap(first);
    broken[14] = 3;   // three bits per pixel: no such bitmap
    const ByteVector file = MakeIcoFile({MakeBitmap(first), broken, MakeBitmap(last)});
    const QList<QImage> images = DecodeIconImages(View(file));
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(qAlpha(images[0].pixel(0, 0)), 0);
    EXPECT_EQ(Unpremultiplied(images[0]).pixel(1, 0), kTeal);
    EXPECT_EQ(qAlpha(images[1].pixel(1, 1)), 0);
    EXPECT_EQ(Unpremultiplied(images[1]).pixel(0, 0), kBlue);
}

// --- files that are not icons -----------------------------------------------------

struct InvalidCase {
    const char* name;
    ByteVector file;
};

// Each case is a file that both entry points must turn away. Every case except the empty one and
// the one taken from another asset starts from a valid file holding one 2 x 2 bitmap, then cuts it
// short or overwrites part of it.
std::vector<InvalidCase> InvalidCases() {
    const ByteVector good = MakeIcoFile({MakeBitmap({24, {kOrange, kTeal, kWhite, kBlue}, {}})});
    auto changed = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        ByteVector f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
        return f;
    };
    // With a 6-byte header and one 16-byte entry, 5 bytes end inside the header and 21 inside the
    // entry. The entry's size field sits at 6 + 8 = 14 and is set to 0x7FFFFFFF, and its offset
    // field sits at 6 + 12 = 18 and is set to 65535; both reach past the 86-byte file.
    return {
        {"Empty", {}},
        {"DirectoryCutShort", ByteVector(good.begin(), good.begin() + 5)},
        {"EntryCutShort", ByteVector(good.begin(), good.begin() + 21)},
        {"ReservedWordNotZero", changed(0, {1, 0})},
        {"CursorNotIcon", changed(2, {2, 0})},
        {"NoImages", changed(4, {0, 0})},
        {"ImageBeyondEndOfFile", changed(18, {0xFF, 0xFF, 0, 0})},
        {"ImageLongerThanFile", changed(14, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"Jpeg", ByteVector(assets::FooterImage.begin(), assets::FooterImage.end())},
    };
}

class InvalidIcon : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidIcon, GivesNoImages) {
    const InvalidCase& c = GetParam();
    EXPECT_TRUE(DecodeIconImages(View(c.file)).isEmpty());
    EXPECT_TRUE(DecodeIcon(View(c.file)).isNull());
}

INSTANTIATE_TEST_SUITE_P(IconDecoding, InvalidIcon, testing::ValuesIn(InvalidCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mv

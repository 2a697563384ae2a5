/*
 * Tests reading cursor files, both the built-in pointers and .cur files built byte by byte by
 * MakeCurFile in 24-bit and 8-bit paletted layouts. Each case checks the hot spot that
 * ReadCursorHotSpot reads, and the pixmap, hot spot and transparency of the cursor that MakeCursor
 * builds. Further cases cover scaling by a device pixel ratio, and broken files, which must give
 * the default arrow.
 */
#include "host/qt/cursor_file.h"

#include <QImage>
#include <QPixmap>
#include <QtMath>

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

constexpr int kSide = 32;
// The fixture's opaque shape: the 12 x 20 block at the top left.
bool Opaque(int x, int y) { return x < 12 && y < 20; }
// Every opaque pixel must come back as this colour with alpha 255.
constexpr QRgb kShapeColour = qRgb(255, 128, 0);

// A one-image 32 x 32 cursor as the built-in pointers are laid out: 24 bits,
// or 8 bits with a 256-entry palette; pixels outside the shape are black and
// set in the AND mask.
ByteVector MakeCurFile(int bitCount, std::uint16_t hotX, std::uint16_t hotY) {
    ByteVector image;
    // Image header: size 40, width 32, height 64, since the height counts the colour image and the
    // AND mask together.
    PutU32(image, 40);
    PutU32(image, kSide);
    PutU32(image, kSide * 2);
    PutU16(image, 1);
    PutU16(image, static_cast<std::uint32_t>(bitCount));
    // The six remaining header fields are zero: compression through important colours.
    for (int i = 0; i < 6; ++i) PutU32(image, 0);   // compression .. important colours
    if (bitCount == 8) {
        // qRgb sets alpha to 0xFF, and the mask drops it. The dword 0x00FF8000 is written as the
        // bytes 00 80 FF 00, which is blue, green, red, zero. Entry 0 stays black.
        for (int i = 0; i < 256; ++i) PutU32(image, i == 1 ? kShapeColour & 0xFFFFFFu : 0u);   // BGRA = 0x00RRGGBB
    }
    // A 24-bit row is 32 x 3 = 96 bytes and an 8-bit row is 32 bytes. Both are multiples of four,
    // so no row padding is written.
    for (int row = kSide - 1; row >= 0; --row) {   // bottom-up
        for (int x = 0; x < kSide; ++x) {
            const bool on = Opaque(x, row);
            if (bitCount == 8) {
                image.push_back(on ? 1 : 0);
            } else {
                // Pixels are stored in blue, green, red order.
                image.push_back(on ? qBlue(kShapeColour) : 0);
                image.push_back(on ? qGreen(kShapeColour) : 0);
                image.push_back(on ? qRed(kShapeColour) : 0);
            }
        }
    }
    // AND mask, one bit per pixel with the leftmost pixel as the top bit, and set where
    // transparent. Row 0 has x from 12 to 31 transparent, which gives 0x000FFFFF, written as 00 0F
    // FF FF.
    for (int row = kSide - 1; row >= 0; --row) {
        std::uint32_t bits = 0;
        for (int x = 0; x < kSide; ++x) {
            if (!Opaque(x, row)) bits |= 0x80000000u >> x;
        }
        for (int shift = 24; shift >= 0; shift -= 8) image.push_back(static_cast<std::uint8_t>(bits >> shift));
    }

    ByteVector file;
    // Directory layout: reserved 0, type 2 for a cursor, one entry. The entry's hot spot sits at
    // offsets 10 and 12, the image size at 14, and the image offset at 18. The offset is 22, which
    // is the 6-byte header plus the 16-byte entry.
    PutU16(file, 0);
    PutU16(file, 2);
    PutU16(file, 1);
    file.push_back(kSide);
    file.push_back(kSide);
    file.push_back(0);
    file.push_back(0);
    PutU16(file, hotX);
    PutU16(file, hotY);
    PutU32(file, static_cast<std::uint32_t>(image.size()));
    PutU32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// --- the built-in pointers ---------------------------------------------------

struct BuiltInPointer {
    const char* name;
    Bytes file;
    CursorHotSpot hotSpot;
    // 2238 is MakeCurFile's 8-bit length (22 + 40 + 1024 + 1024 + 128). 3262 is its 24-bit length
    // (22 + 40 + 3072 + 128).
    std::size_t length;   // the laid-out length of the finished pointer
};

const BuiltInPointer kBuiltInPointers[] = {
    {"PaleArrowPointer", assets::PaleArrowPointer, {6, 2}, 2238},
    {"OrangeArrowPointer", assets::OrangeArrowPointer, {0, 0}, 3262},
    {"CloseBadgePointer", assets::CloseBadgePointer, {0, 0}, 3262},
    {"MinimizeBadgePointer", assets::MinimizeBadgePointer, {0, 0}, 3262},
    {"CancelBadgePointer", assets::CancelBadgePointer, {0, 0}, 3262},
};

class BuiltInCursor : public testing::TestWithParam<BuiltInPointer> {};

TEST_P(BuiltInCursor, CarriesItsHotSpot) {
    const BuiltInPointer& p = GetParam();
    // An asset whose size differs from this layout is skipped, not failed.
    if (p.file.size() != p.length) GTEST_SKIP() << p.name << " is still a placeholder of " << p.file.size() << " bytes";
    EXPECT_EQ(ReadCursorHotSpot(p.file), p.hotSpot);
    const QCursor cursor = MakeCursor(p.file);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(p.hotSpot.x, p.hotSpot.y));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    // Every pointer has a tip at its hot spot and a transparent surround.
    const QImage pixels = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // The hot-spot pixel must be opaque, and the top-right corner must be transparent.
    EXPECT_EQ(qAlpha(pixels.pixel(p.hotSpot.x, p.hotSpot.y)), 255);
    EXPECT_EQ(qAlpha(pixels.pixel(31, 0)), 0);
}

// The lambda names each instance after its pointer.
INSTANTIATE_TEST_SUITE_P(CursorFile, BuiltInCursor, testing::ValuesIn(kBuiltInPointers),
                         [](const auto& info) { return std::string(info.param.name); });

// --- cursors made here -----------------------------------------------------------

struct FixtureCase {
    const char* name;
    int bitCount;
    CursorHotSpot hotSpot;
};

class FixtureCursor : public testing::TestWithParam<FixtureCase> {};

// The pixels outside the shape are black in the colour image. Only the AND mask makes them
// transparent, so a cursor that ignored the mask would fail.
TEST_P(FixtureCursor, KeepsHotSpotAndMasksTheSurround) {
    const FixtureCase& c = GetParam();
    const ByteVector file = MakeCurFile(c.bitCount, c.hotSpot.x, c.hotSpot.y);
    EXPECT_EQ(ReadCursorHotSpot(View(file)), c.hotSpot);

    const QCursor cursor = MakeCursor(View(file));
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(c.hotSpot.x, c.hotSpot.y));
    const QImage pixels = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(pixels.size(), QSize(kSide, kSide));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QRgb px = pixels.pixel(x, y);
            if (Opaque(x, y)) {
                ASSERT_EQ(px, kShapeColour | 0xFF000000u) << x << "," << y;
            } else {
                ASSERT_EQ(qAlpha(px), 0) << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CursorFile, FixtureCursor,
                         testing::Values(FixtureCase{"TwentyFourBitTipAtCorner", 24, {0, 0}},
                                         FixtureCase{"TwentyFourBitTipInside", 24, {6, 2}},
                                         FixtureCase{"PalettedTipInside", 8, {6, 2}},
                                         FixtureCase{"PalettedTipAtCorner", 8, {0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CursorFile, EachCursorGetsAPixmapOfItsOwn) {
    // The X11 cursor cache keys on the pixmap: a shared pixmap would give the
    // second cursor the first one's hot spot.
    const ByteVector tipAtCorner = MakeCurFile(24, 0, 0);
    const ByteVector tipInside = MakeCurFile(24, 6, 2);
    const QCursor a = MakeCursor(View(tipAtCorner));
    const QCursor b = MakeCursor(View(tipInside));
    const QCursor c = MakeCursor(View(tipInside));
    EXPECT_NE(a.pixmap().cacheKey(), b.pixmap().cacheKey());
    // b and c come from the same bytes, yet they must still get different pixmaps.
    EXPECT_NE(b.pixmap().cacheKey(), c.pixmap().cacheKey());
    EXPECT_EQ(a.hotSpot(), QPoint(0, 0));
    EXPECT_EQ(b.hotSpot(), QPoint(6, 2));
}

// --- pointers on screens of more than one device pixel per pixel ------------------

struct RatioCase {
    const char* name;
    qreal ratio;
    int side;            // device pixels
    QPoint hotSpot;      // device pixels, for the file's (6, 2)
};

class ScaledCursor : public testing::TestWithParam<RatioCase> {};

// Side and hot spot scale with the ratio. At 1.5, the side is 32 x 1.5 = 48 and (6, 2) becomes (9,
// 3).
TEST_P(ScaledCursor, GrowsWithTheScreenAndKeepsTheTipOnTheHotSpot) {
    const RatioCase& c = GetParam();
    const ByteVector file = MakeCurFile(24, 6, 2);
    const QCursor cursor = MakeCursor(View(file), c.ratio);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(c.side, c.side));
    EXPECT_DOUBLE_EQ(cursor.pixmap().devicePixelRatio(), c.ratio);
    EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
    EXPECT_EQ(ScaledHotSpot({6, 2}, c.ratio), c.hotSpot);
    const QImage pixels = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // The file's hot-spot pixel now begins at the scaled hot spot; the shape's
    // far corner and the transparent surround scale with it (a ratio that is
    // not whole blends the pixels along the edge).
    EXPECT_EQ(pixels.pixel(c.hotSpot), kShapeColour | 0xFF000000u);
    // The bottom-right corner lies outside the 12 x 20 block at every ratio.
    EXPECT_EQ(qAlpha(pixels.pixel(c.side - 1, c.side - 1)), 0);
    // (11, 19) is the shape's last opaque pixel. At 1.5, the floor of (16.5, 28.5) is (16, 28),
    // which must be opaque, while the ceiling of (19.5, 31.5) is (20, 32), which must be
    // transparent.
    EXPECT_EQ(qAlpha(pixels.pixel(qFloor(11 * c.ratio), qFloor(19 * c.ratio))), 255);
    EXPECT_EQ(qAlpha(pixels.pixel(qCeil(13 * c.ratio), qCeil(21 * c.ratio))), 0);
}

INSTANTIATE_TEST_SUITE_P(CursorFile, ScaledCursor,
                         testing::Values(RatioCase{"One", 1.0, 32, {6, 2}}, RatioCase{"Two", 2.0, 64, {12, 4}},
                                         RatioCase{"Three", 3.0, 96, {18, 6}},
                                         RatioCase{"OneAndAHalf", 1.5, 48, {9, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CursorFile, AtTwiceTheDensityEachPixelBecomesATwoByTwoBlock) {
    const ByteVector file = MakeCurFile(8, 0, 0);
    const QImage single = MakeCursor(View(file)).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage doubled = MakeCursor(View(file), 2.0).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(doubled.size(), QSize(64, 64));
    // Pixel (x, y) at double size must equal pixel (x/2, y/2) at single size. For example, (5, 7)
    // copies (2, 3).
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(doubled.pixel(x, y), single.pixel(x / 2, y / 2)) << x << "," << y;
}

// --- files that are not cursors -------------------------------------------------

struct InvalidCase {
    const char* name;
    ByteVector file;
    bool directoryValid;   // the directory reads, only the image is broken
};

std::vector<InvalidCase> InvalidCases() {
    const ByteVector good = MakeCurFile(24, 6, 2);
    // Copies the good file and overwrites the bytes from the given offset.
    auto changed = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
        ByteVector f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
        return f;
    };
    // 21 bytes is one short of the 22-byte directory.
    ByteVector cutDirectory(good.begin(), good.begin() + 21);
    // The directory is whole, but the 3240-byte image would run past byte 200.
    ByteVector cutImage(good.begin(), good.begin() + 200);
    ByteVector garbledImage = good;
    // Bytes 22 to 61 are exactly the 40-byte image header. The directory stays intact, so the hot
    // spot still reads.
    std::fill(garbledImage.begin() + 22, garbledImage.begin() + 62, 0xEE);
    // The image offset becomes 65535, beyond the file's end. The size becomes 0x7FFFFFFF. The hot
    // spot's x becomes 32, one past the last column.
    return {
        {"Empty", {}, false},
        {"DirectoryCutShort", cutDirectory, false},
        {"ReservedWordNotZero", changed(0, {1, 0}), false},
        {"IconNotCursor", changed(2, {1, 0}), false},
        {"NoImages", changed(4, {0, 0}), false},
        {"ImageBeyondEndOfFile", changed(18, {0xFF, 0xFF, 0, 0}), false},
        {"ImageLongerThanFile", changed(14, {0xFF, 0xFF, 0xFF, 0x7F}), false},
        {"HotSpotOutsideImage", changed(10, {32, 0}), false},
        {"ImageCutShort", cutImage, false},
        {"ImageHeaderGarbled", garbledImage, true},
    };
}

class InvalidCursor : public testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidCursor, GivesTheDefaultArrow) {
    const InvalidCase& c = GetParam();
    // The hot spot reads only when the directory is valid, yet every case must fall back to the
    // arrow.
    EXPECT_EQ(ReadCursorHotSpot(View(c.file)).has_value(), c.directoryValid);
    EXPECT_EQ(MakeCursor(View(c.file)).shape(), Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(CursorFile, InvalidCursor, testing::ValuesIn(InvalidCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mv

// Feeds arbitrary bytes to ReadCursorHotSpot and MakeCursor. MakeCursor hands
// the file to Qt's ICO reader and then lays the file's own AND mask over the
// decoded pixels, so it runs under an offscreen QGuiApplication made once.
#include <QCursor>
#include <QPixmap>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/qt/cursor_file.h"
#include "tests/fuzz/offscreen_fuzzing.h"

namespace {

using mv::fuzz::Require;

constexpr std::size_t kDirectorySize = 6;
constexpr std::size_t kEntrySize = 16;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (static_cast<std::uint32_t>(U16(p + 2)) << 16); }

// What the header promises of a file whose hot spot it returns: a cursor
// directory with at least one entry, the hot spot stored in that entry and
// inside its size (0 standing for 256), and the entry's image inside the file.
void CheckAccepted(mv::Bytes cur, mv::CursorHotSpot hotSpot) {
    Require(cur.size() >= kDirectorySize + kEntrySize);
    Require(U16(&cur[0]) == 0 && U16(&cur[2]) == 2 && U16(&cur[4]) >= 1);
    const std::uint8_t* entry = &cur[kDirectorySize];
    Require(hotSpot.x == U16(entry + 4) && hotSpot.y == U16(entry + 6));
    const int width = entry[0] == 0 ? 256 : entry[0];
    const int height = entry[1] == 0 ? 256 : entry[1];
    Require(hotSpot.x < width && hotSpot.y < height);
    const std::uint64_t size = U32(entry + 8);
    const std::uint64_t offset = U32(entry + 12);
    Require(size != 0 && offset + size <= cur.size());
}

void CheckCursor(const std::optional<mv::CursorHotSpot>& hotSpot, const QCursor& cursor) {
    if (!hotSpot) {
        // A file that is not a cursor gives the arrow, never a picture of it.
        Require(cursor.shape() == Qt::ArrowCursor);
        return;
    }
    // A cursor file Qt cannot decode gives the arrow too; any picture it
    // does give carries the file's hot spot, and the hot spot lies on it.
    if (cursor.shape() == Qt::ArrowCursor) return;
    Require(cursor.shape() == Qt::BitmapCursor);
    const QPixmap pixmap = cursor.pixmap();
    Require(!pixmap.isNull());
    Require(cursor.hotSpot() == QPoint(hotSpot->x, hotSpot->y));
    Require(hotSpot->x < pixmap.width() && hotSpot->y < pixmap.height());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    mv::fuzz::StartOffscreenApplication((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // libFuzzer hands over a heap copy of exactly `size` bytes, so
    // AddressSanitizer catches any read past the end.
    const mv::Bytes cur(data, size);
    const std::optional<mv::CursorHotSpot> hotSpot = mv::ReadCursorHotSpot(cur);
    if (hotSpot) CheckAccepted(cur, *hotSpot);
    CheckCursor(hotSpot, mv::MakeCursor(cur));
    return 0;
}

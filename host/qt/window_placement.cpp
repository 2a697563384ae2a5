/*
 * Each axis is placed on its own by one of two helpers: PlaceInside clamps the stored corner, and
 * PlaceBesidePointer tries after the pointer, then before it, then clamps. An invalid area, such
 * as the QRect() a caller passes when there is no primary screen, leaves the point as given.
 */
#include "host/qt/window_placement.h"

#include <algorithm>

namespace mv {

namespace {

int ClampAxis(int wanted, int length, int areaStart, int areaLength) {
    // With an area starting at 0 and 1920 long and a window 300 long, last is 1620: wanted 1800
    // gives 1620 and wanted -50 gives 0. When the window is longer than the area, last falls below
    // areaStart and max returns areaStart.
    const int last = areaStart + areaLength - length;  // the furthest start that still fits
    return std::max(areaStart, std::min(wanted, last));
}

// After the pointer where the menu fits there, else before it, else clamped.
int BesideAxis(int pointer, int length, int areaStart, int areaLength) {
    // With the pointer at 1800, a menu 200 long and an area from 0 to 1920: 1801 + 200 overflows,
    // so the menu starts at 1600 and ends at 1799, just short of the pointer.
    if (pointer + 1 + length <= areaStart + areaLength) return pointer + 1;
    if (pointer - length >= areaStart) return pointer - length;
    return ClampAxis(pointer + 1, length, areaStart, areaLength);
}

}  // namespace

QPoint PlaceInside(QPoint stored, QSize size, const QRect& available) {
    if (!available.isValid()) return stored;
    return {ClampAxis(stored.x(), size.width(), available.x(), available.width()),
            ClampAxis(stored.y(), size.height(), available.y(), available.height())};
}

QPoint PlaceBesidePointer(QPoint pointer, QSize size, const QRect& available) {
    if (!available.isValid()) return pointer;
    return {BesideAxis(pointer.x(), size.width(), available.x(), available.width()),
            BesideAxis(pointer.y(), size.height(), available.y(), available.height())};
}

}  // namespace mv

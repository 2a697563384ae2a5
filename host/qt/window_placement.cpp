#include "host/qt/window_placement.h"

#include <algorithm>

namespace mv {

namespace {

int ClampAxis(int wanted, int length, int areaStart, int areaLength) {
    const int last = areaStart + areaLength - length;  // the furthest start that still fits
    return std::max(areaStart, std::min(wanted, last));
}

}  // namespace

QPoint PlaceInside(QPoint stored, QSize size, const QRect& available) {
    if (!available.isValid()) return stored;
    return {ClampAxis(stored.x(), size.width(), available.x(), available.width()),
            ClampAxis(stored.y(), size.height(), available.y(), available.height())};
}

}  // namespace mv

#include "host/qt/round_rect_region.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mv {

namespace {

// How many pixels the corner ellipse cuts off the start of a row that lies
// `row` rows from the nearer horizontal edge: the first pixel whose centre lies
// inside the ellipse with radii rx, ry, centred at (rx, ry).
int CornerInset(int row, double rx, double ry) {
    const double dy = (row + 0.5 - ry) / ry;
    if (dy >= 0.0) return 0;                 // past the corner: a straight edge
    const double reach = std::sqrt(std::max(0.0, 1.0 - dy * dy));
    const double edge = rx * (1.0 - reach);  // where the ellipse crosses the row's centre line
    // A centre exactly on the curve counts as inside; the epsilon keeps
    // rounding noise from moving a pixel across it.
    return std::max(0, static_cast<int>(std::ceil(edge - 0.5 - 1e-9)));
}

}  // namespace

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return {};

    const int ew = std::min(std::abs(ellipseWidth), width);
    const int eh = std::min(std::abs(ellipseHeight), height);
    if (ew < 2 || eh < 2) return QRegion(left, top, width, height);

    const double rx = ew / 2.0;
    const double ry = eh / 2.0;
    QRegion region;
    // Rows with the same inset form one band, so the region holds a handful of
    // rectangles per corner rather than one per row.
    int bandTop = 0;
    int bandInset = -1;
    auto closeBand = [&](int rowEnd) {
        const int span = width - 2 * bandInset;
        if (bandInset >= 0 && span > 0) region += QRect(left + bandInset, top + bandTop, span, rowEnd - bandTop);
    };
    for (int row = 0; row < height; ++row) {
        const int inset = CornerInset(std::min(row, height - 1 - row), rx, ry);
        if (inset == bandInset) continue;
        closeBand(row);
        bandTop = row;
        bandInset = inset;
    }
    closeBand(height);
    return region;
}

}  // namespace mv

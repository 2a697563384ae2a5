// Where a window goes on the screen: at its stored position, moved only as far
// as it takes to lie wholly inside the screen's available area.
#pragma once

#include <QPoint>
#include <QRect>

namespace mv {

// The top-left corner for a window of `size` wanted at `stored`. Each axis is
// clamped on its own: a window that would reach past the right or bottom edge
// moves back just enough; one past the left or top edge moves in; one larger
// than the area keeps its top-left corner at the area's top-left corner.
QPoint PlaceInside(QPoint stored, QSize size, const QRect& available);

}  // namespace mv

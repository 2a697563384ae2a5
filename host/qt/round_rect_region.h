// The outline of a rectangle with rounded corners, pixel for pixel, as the
// window system's round-rectangle region has it.
#pragma once

#include <QRegion>

namespace mv {

// The pixels of [left, right) x [top, bottom) whose centres lie inside the
// rounded rectangle whose four corners are quarters of an ellipse
// ellipseWidth x ellipseHeight. Reversed edges are swapped; an ellipse larger
// than the rectangle is cut down to its size; an ellipse under 2 pixels in
// either direction leaves the corners square. An empty rectangle gives an
// empty region.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

}  // namespace mv

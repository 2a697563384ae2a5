// Where a window goes on the screen: at its stored position, moved only as far
// as it takes to lie wholly inside the screen's available area; a pop-up menu
// beside the pointer.
#pragma once

#include <QPoint>
#include <QRect>

namespace mv {

// The top-left corner for a window of `size` wanted at `stored`. Each axis is
// clamped on its own: a window that would reach past the right or bottom edge
// moves back just enough; one past the left or top edge moves in; one larger
// than the area keeps its top-left corner at the area's top-left corner.
QPoint PlaceInside(QPoint stored, QSize size, const QRect& available);

// The top-left corner for a pop-up menu of `size` opened at `pointer`: right
// of and below the pointer, on each axis flipped to the other side where the
// area ends there, so the pointer stays outside the menu. A menu mapped under
// the pointer moves the pointer out of the window it was in (the tray icon's),
// and a window manager that gives up the focus when the pointer leaves its
// windows (twm) then takes the focus from the client, which closes the menu at
// once. An axis with room on neither side clamps into the area.
QPoint PlaceBesidePointer(QPoint pointer, QSize size, const QRect& available);

}  // namespace mv

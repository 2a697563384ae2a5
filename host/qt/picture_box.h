// A picture box: its background colour with its picture drawn at natural size
// from its top-left corner (cut at the box's edges when larger, background
// showing where smaller). It is also a container for other controls.
#pragma once

#include <QColor>
#include <QPixmap>

#include <optional>

#include "host/qt/control_widget.h"

namespace mv {

class PictureBox : public ControlWidget {
    Q_OBJECT
public:
    // No colour: the default window colour of the palette.
    PictureBox(ControlRef ref, EventSink& sink, QWidget* parent, std::optional<QColor> background, QPixmap picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> background_;
    QPixmap picture_;
};

}  // namespace mv

// A graphic button: a control with a native window of its own (not on
// Wayland) that shows its normal picture, and its second-state picture while
// the pointer is over it or while it is held down, unless a modal window
// blocks its window. A click (press and release of the left button inside
// it) raises ButtonClicked. Without pictures it draws nothing at all.
#pragma once

#include <QPixmap>

#include "host/qt/control_widget.h"

namespace mv {

class GraphicButton : public ControlWidget {
    Q_OBJECT
public:
    GraphicButton(ControlRef ref, EventSink& sink, QWidget* parent, QPixmap normal, QPixmap secondState);

    bool showsSecondState() const { return hovered_ || pressed_; }
    const QPixmap& currentPicture() const { return showsSecondState() ? secondState_ : normal_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setState(bool hovered, bool pressed);

    QPixmap normal_;
    QPixmap secondState_;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace mv

#include "host/qt/graphic_button.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace mv {

GraphicButton::GraphicButton(ControlRef ref, EventSink& sink, QWidget* parent, QPixmap normal, QPixmap secondState)
    : ControlWidget(ref, sink, parent), normal_(std::move(normal)), secondState_(std::move(secondState)) {
    // The button is a window of its own, with a handle the client can name
    // (hover tips attach to it).
    setAttribute(Qt::WA_NativeWindow);
}

void GraphicButton::paintEvent(QPaintEvent*) {
    const QPixmap& picture = currentPicture();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void GraphicButton::enterEvent(QEnterEvent* event) {
    setState(true, pressed_);
    ControlWidget::enterEvent(event);
}

void GraphicButton::leaveEvent(QEvent* event) {
    setState(false, pressed_);
    ControlWidget::leaveEvent(event);
}

void GraphicButton::mouseMoveEvent(QMouseEvent* event) {
    // While held down the button keeps the pointer and gets no enter or leave,
    // so whether the pointer is over it is worked out here.
    setState(rect().contains(event->position().toPoint()), pressed_);
    ControlWidget::mouseMoveEvent(event);
}

void GraphicButton::mousePressEvent(QMouseEvent* event) {
    ControlWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) setState(hovered_, true);
}

void GraphicButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const bool inside = rect().contains(event->position().toPoint());
    setState(inside, false);
    if (!inside) return;
    Event clicked;
    clicked.source = ref();
    clicked.kind = EventKind::ButtonClicked;
    sink().raiseLater(clicked);
}

void GraphicButton::setState(bool hovered, bool pressed) {
    const bool before = showsSecondState();
    hovered_ = hovered;
    pressed_ = pressed;
    if (showsSecondState() != before) update();
}

}  // namespace mv

#include "host/qt/graphic_button.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "host/qt/platform_choice.h"

namespace mv {

GraphicButton::GraphicButton(ControlRef ref, EventSink& sink, QWidget* parent, QPixmap normal, QPixmap secondState)
    : ControlWidget(ref, sink, parent), normal_(std::move(normal)), secondState_(std::move(secondState)) {
    // The button is a window of its own, with a handle the client can name
    // (hover tips attach to it). The handle is the host's own number, so where
    // a native child window would lose the pointer (Wayland) the button is a
    // plain widget with the same handle.
    if (PlatformGivesChildWindowsThePointer(QGuiApplication::platformName())) setAttribute(Qt::WA_NativeWindow);
}

bool GraphicButton::event(QEvent* event) {
    // A window under a modal one gets no pointer events, not even the one
    // that says the pointer has left: the button would keep its second-state
    // picture for as long as the modal window stays. It lets go of it now;
    // the next movement over it after that window has gone brings it back.
    if (event->type() == QEvent::WindowBlocked) setState(false, false);
    return ControlWidget::event(event);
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

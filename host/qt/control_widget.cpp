#include "host/qt/control_widget.h"

#include <QMouseEvent>

namespace mv {

ControlWidget::ControlWidget(ControlRef ref, EventSink& sink, QWidget* parent)
    : QWidget(parent), ref_(ref), sink_(sink) {
    // Every movement over a control raises PointerMoved, buttons held or not.
    setMouseTracking(true);
}

void ControlWidget::mouseMoveEvent(QMouseEvent* event) {
    raiseMouse(EventKind::PointerMoved, *event);
    event->accept();
}

void ControlWidget::mousePressEvent(QMouseEvent* event) {
    raiseMouse(EventKind::MouseDown, *event);
    event->accept();
}

// Runs at every pointer movement: builds the event on the stack and allocates
// nothing.
void ControlWidget::raiseMouse(EventKind kind, const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    const Qt::KeyboardModifiers keys = event.modifiers();
    const std::int32_t keyState = (keys.testFlag(Qt::ControlModifier) ? kKeyStateControl : 0) |
                                  (keys.testFlag(Qt::ShiftModifier) ? kKeyStateShift : 0) |
                                  (keys.testFlag(Qt::AltModifier) ? kKeyStateAlt : 0);
    Event raised;
    raised.source = ref_;
    raised.kind = kind;
    raised.args = {at.x(), at.y(), keyState};
    sink_.raiseNow(raised);
}

}  // namespace mv

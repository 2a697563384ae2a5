#include "host/qt/picture_box.h"

#include <QPainter>
#include <QPaintEvent>

#include <utility>

namespace mv {

PictureBox::PictureBox(ControlRef ref, EventSink& sink, QWidget* parent, std::optional<QColor> background,
                       QPixmap picture)
    : ControlWidget(ref, sink, parent), background_(background), picture_(std::move(picture)) {
    // The box paints every pixel itself; nothing below needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), background_.value_or(palette().color(QPalette::Window)));
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

}  // namespace mv
